// The page laid out on the devices in hand: for each view the screens get the most whole device
// pixels per game pixel the view allows, nothing overflows, the touch buttons sit beside the
// screens or in the corners under them on a phone on its side, the screens are in the middle of
// the view, and nothing moves from the moment the page is parsed to the game's first frames.
//
//   SITE=build-web/site SHOTS=build-web/screenshots node --test layout.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { test } from 'node:test';
import { CLOCK, becomes, open, run, siteInBrowser } from './harness.mjs';

const SHOTS = process.env.SHOTS;

const at = siteInBrowser();

// Each view: its size in CSS pixels, its device pixel ratio, whether it is a touch screen, the
// least device pixels per game pixel it must give, the screens' arrangement, and where the touch
// buttons go on a phone on its side: beside the screens, or (where the screens at two device
// pixels leave no room beside them) in the lower corners, either side of the page's controls.
const VIEWS = [
  { name: 'phone-upright', width: 390, height: 844, ratio: 3, touch: true, least: 4, side: false },
  { name: 'android-upright', width: 360, height: 740, ratio: 4, touch: true, least: 3, side: false },
  { name: 'android-tall', width: 360, height: 800, ratio: 3, touch: true, least: 3, side: false },
  { name: 'android-short', width: 360, height: 640, ratio: 3, touch: true, least: 3, side: false },
  { name: 'android-large', width: 412, height: 915, ratio: 2.625, touch: true, least: 4, side: false },
  { name: 'small-touch-phone', width: 320, height: 568, ratio: 2, touch: true, least: 2, side: false },
  { name: 'smallest-touch-phone', width: 320, height: 480, ratio: 2, touch: true, least: 1, side: false },
  { name: 'phone-on-its-side', width: 844, height: 390, ratio: 3, touch: true, least: 4, side: true, pads: 'corners' },
  { name: 'android-large-on-its-side', width: 915, height: 412, ratio: 2.625, touch: true, least: 3, side: true, pads: 'beside' },
  { name: 'android-on-its-side', width: 800, height: 360, ratio: 3, touch: true, least: 3, side: true },
  { name: 'android-short-on-its-side', width: 640, height: 360, ratio: 3, touch: true, least: 3, side: true, pads: 'corners' },
  { name: 'small-phone-on-its-side', width: 667, height: 375, ratio: 2, touch: true, least: 2, side: true, pads: 'corners' },
  { name: 'small-touch-phone-on-its-side', width: 568, height: 320, ratio: 2, touch: true, least: 2, side: true, pads: 'corners' },
  { name: 'small-phone', width: 320, height: 568, ratio: 2, touch: false, least: 2, side: false },
  { name: 'small-window', width: 320, height: 480, ratio: 1, touch: false, least: 1, side: false },
  { name: 'tablet', width: 820, height: 1180, ratio: 2, touch: false, least: 5, side: false },
  { name: 'laptop', width: 1280, height: 800, ratio: 1, touch: false, least: 2, side: true },
  { name: 'laptop-at-125', width: 1536, height: 864, ratio: 1.25, touch: false, least: 3, side: true },
  { name: 'desktop', width: 1920, height: 1080, ratio: 1, touch: false, least: 3, side: true },
];

// Where the page put things, in CSS pixels, and the scale of the screens in device pixels.
function measure(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const e = document.getElementById(id);
      return e.hidden ? null : e.getBoundingClientRect().toJSON();
    };
    const c = document.getElementById('screens');
    const r = c.getBoundingClientRect();
    const root = document.documentElement;
    // The gap between the screens side by side: a column of the canvas between them.
    const gap = c.width > 256 ? Array.from(c.getContext('2d').getImageData(260, 96, 1, 1).data) : null;
    // The layout's unit is 1/64 of a CSS pixel: a size of 1024 device pixels at a ratio of 3
    // comes out as 341.328 CSS pixels.
    const scale = (css, pixels) => {
      const whole = Math.round((css * devicePixelRatio) / pixels);
      return Math.abs(css * devicePixelRatio - whole * pixels) <= devicePixelRatio / 64 ? whole
        : (css * devicePixelRatio) / pixels;
    };
    return {
      scaleX: scale(r.width, c.width),
      scaleY: scale(r.height, c.height),
      side: c.width > 256,
      gap,
      canvas: r.toJSON(),
      stage: box('stage'),
      dpad: box('dpad'),
      face: box('face'),
      bar: box('bar'),
      content: ['stage', 'hint', 'bar', 'dpad', 'face', 'start'].map(box).filter(Boolean),
      // Every part inside the view, as the scroll sizes do not tell of a part past the left edge.
      outside: ['stage', 'hint', 'bar', 'dpad', 'face', 'start'].map(box).filter((b) => b &&
        (b.left < 0 || b.top < 0 || b.right > root.clientWidth || b.bottom > innerHeight)).length,
      // Touch targets: the buttons of the D-pad, X/Y/A/B and START, smallest side.
      target: Math.min(...[...document.querySelectorAll('.touch:not([hidden]) button:not([aria-hidden]), button.touch:not([hidden])')]
        .map((b) => Math.min(b.offsetWidth, b.offsetHeight))),
      overflow: root.scrollWidth > root.clientWidth || root.scrollHeight > innerHeight,
      view: { width: root.clientWidth, height: innerHeight },
    };
  });
}

for (const view of VIEWS) {
  test(`${view.width} x ${view.height} at ${view.ratio}${view.touch ? ', touch' : ''}`, async () => {
    const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`, {
      width: view.width, height: view.height, deviceScaleFactor: view.ratio,
      hasTouch: view.touch, isMobile: view.touch });
    await run(page, 60);
    const m = await measure(page);
    assert.ok(Number.isInteger(m.scaleX) && m.scaleX === m.scaleY,
              `whole device pixels per game pixel: ${m.scaleX} x ${m.scaleY}`);
    assert.ok(m.scaleX >= view.least, `at least ${view.least} device pixels a game pixel, not ${m.scaleX}`);
    assert.equal(m.side, view.side, view.side ? 'side by side' : 'stacked');
    assert.equal(m.overflow, false, 'nothing overflows the view');
    assert.equal(m.outside, 0, 'every part inside the view');
    if (view.touch) assert.ok(m.target >= 40, `touch targets of ${m.target} CSS pixels`);
    // Nothing moved: the stage where it was when the page was parsed (before the game's scripts
    // ran), and no layout shift reported since.
    const moved = await page.evaluate(() => ({ parsed: window.__stageAtParse, shifts: window.__shifts }));
    assert.deepEqual(m.stage, moved.parsed, 'the stage where the page first laid it out');
    assert.deepEqual(moved.shifts, [], 'no layout shift');
    if (m.side) {
      assert.notDeepEqual(m.gap.slice(0, 3), [0, 0, 0], 'a visible gap between the screens');
    }
    if (view.pads === 'beside') {
      assert.ok(m.dpad.right <= m.canvas.left, 'the D-pad left of the screens');
      assert.ok(m.face.left >= m.canvas.right, 'the buttons right of the screens');
    }
    if (view.pads === 'corners') {
      assert.ok(m.dpad.top >= m.canvas.bottom && m.face.top >= m.canvas.bottom, 'below the screens');
      assert.ok(m.dpad.right <= m.bar.left, 'the D-pad in the left corner');
      assert.ok(m.face.left >= m.bar.right, 'the buttons in the right corner');
    }
    // In the middle of the view: the screens across, everything shown up and down.
    const left = m.canvas.left, right = m.view.width - m.canvas.right;
    assert.ok(Math.abs(left - right) <= 1, `centred across: ${left} and ${right} either side`);
    const top = Math.min(...m.content.map((b) => b.top));
    const bottom = m.view.height - Math.max(...m.content.map((b) => b.bottom));
    assert.ok(Math.abs(top - bottom) <= 1, `centred up and down: ${top} above, ${bottom} below`);
    if (view.touch) {
      // A keyboard on a touch screen brings the line of keys under the screens: still room.
      await page.keyboard.press('KeyQ');
      const shown = await page.$eval('#hint', (e) => !e.hidden);
      const after = await measure(page);
      assert.ok(shown && !after.overflow && Number.isInteger(after.scaleX),
                `with the keys' line: ${after.scaleX} device pixels, overflow ${after.overflow}`);
    }
    assert.deepEqual(page.errors, []);
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: `${SHOTS}/${view.width}x${view.height}-${view.name}.png` });
    }
    await page.close();
  });
}

// Help opens over the screens: all of it in the view (scrolling within itself), with the focus,
// the screens where they were and the page not scrolled; closed, the keys go back to the game.
for (const view of [{ width: 1280, height: 800 },
                    { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true }]) {
  test(`help at ${view.width} x ${view.height} opens in view and moves nothing`, async () => {
    const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`, view);
    await run(page, 10);
    const where = () => page.evaluate(() => ({
      stage: document.getElementById('stage').getBoundingClientRect().toJSON(),
      help: document.getElementById('help').getBoundingClientRect().toJSON(),
      scrolled: scrollY,
      focus: document.activeElement.id,
    }));
    const before = await where();
    // A bar folded into its menu (on the phone) opens that first.
    if (await page.$eval('#menu', (b) => b.offsetWidth > 0)) await page.click('#menu');
    await page.click('#help-button');
    const shown = await where();
    assert.deepEqual(shown.stage, before.stage, 'the screens stay where they were');
    assert.equal(shown.scrolled, 0, 'the page is not scrolled');
    assert.equal(shown.focus, 'help', 'the focus on the help');
    assert.ok(shown.help.top >= 0 && shown.help.bottom <= view.height && shown.help.left >= 0 &&
              shown.help.right <= view.width, `the help in the view: ${JSON.stringify(shown.help)}`);
    const heading = await page.$eval('#help h2', (h) => h.getBoundingClientRect().toJSON());
    assert.ok(heading.top >= shown.help.top && heading.bottom <= shown.help.bottom, 'its heading shown');
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: `${SHOTS}/${view.width}x${view.height}-help.png` });
    }
    await page.click('#help-close');
    const closed = await where();
    assert.equal(await page.$eval('#help', (e) => e.hidden), true);
    assert.equal(closed.focus, 'screens', 'the keys back with the game');
    assert.deepEqual(closed.stage, before.stage);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('on a narrow phone the bar folds into a menu that opens in view and closes after a press', async () => {
  const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`,
                          { width: 360, height: 740, deviceScaleFactor: 4, hasTouch: true, isMobile: true });
  await run(page, 10);
  const state = () => page.evaluate(() => {
    const more = document.getElementById('more').getBoundingClientRect();
    return { shown: more.width > 0, inView: more.top >= 0 && more.left >= 0 && more.right <= innerWidth,
             expanded: document.getElementById('menu').getAttribute('aria-expanded'),
             focus: document.activeElement.id,
             paused: !document.getElementById('paused').hidden };
  });
  assert.deepEqual(await state(), { shown: false, inView: true, expanded: 'false', focus: '', paused: false });
  await page.tap('#menu');
  assert.deepEqual(await state(), { shown: true, inView: true, expanded: 'true', focus: 'pause', paused: false });
  await page.keyboard.press('Escape');
  assert.deepEqual(await state(), { shown: false, inView: true, expanded: 'false', focus: 'screens', paused: false });
  await page.tap('#menu');
  await page.tap('#pause');
  assert.deepEqual(await state(), { shown: false, inView: true, expanded: 'false', focus: 'screens', paused: true });
  // Paused: a touch on the screens goes on.
  await page.tap('#paused');
  assert.equal((await state()).paused, false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('full screen keeps whole device pixels per game pixel', async () => {
  const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`, { width: 1280, height: 800 });
  await run(page, 10);
  // The browser sets document.fullscreenElement before the page's fullscreenchange handlers
  // run: the button's text, which they set in the same event as the layout, shows they have.
  const button = () => document.getElementById('fullscreen').textContent;
  await page.click('#fullscreen');
  await becomes(page, 'the button in full screen', button, 'Leave full screen');
  const m = await measure(page);
  assert.ok(Number.isInteger(m.scaleX) && m.scaleX >= 2, `${m.scaleX} device pixels a game pixel`);
  await page.click('#fullscreen');
  await becomes(page, 'the button out of full screen', button, 'Full screen');
  await page.close();
});
