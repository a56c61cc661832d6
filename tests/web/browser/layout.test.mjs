// The page laid out on the devices in hand: for each view the screens get the most whole device
// pixels per game pixel the view allows, nothing overflows, the touch buttons sit beside the
// screens on a phone on its side, and the screens are in the middle of the view.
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
  { name: 'phone-on-its-side', width: 844, height: 390, ratio: 3, touch: true, least: 3, side: true, pads: 'beside' },
  { name: 'small-phone-on-its-side', width: 667, height: 375, ratio: 2, touch: true, least: 2, side: true, pads: 'corners' },
  { name: 'small-phone', width: 320, height: 568, ratio: 2, touch: false, least: 2, side: false },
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
      dpad: box('dpad'),
      face: box('face'),
      middle: box('middle'),
      content: ['stage', 'middle', 'dpad', 'face', 'start'].map(box).filter(Boolean),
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
    if (m.side) {
      assert.notDeepEqual(m.gap.slice(0, 3), [0, 0, 0], 'a visible gap between the screens');
    }
    if (view.pads === 'beside') {
      assert.ok(m.dpad.right <= m.canvas.left, 'the D-pad left of the screens');
      assert.ok(m.face.left >= m.canvas.right, 'the buttons right of the screens');
    }
    if (view.pads === 'corners') {
      assert.ok(m.dpad.top >= m.canvas.bottom && m.face.top >= m.canvas.bottom, 'below the screens');
      assert.ok(m.dpad.right <= m.middle.left, 'the D-pad in the left corner');
      assert.ok(m.face.left >= m.middle.right, 'the buttons in the right corner');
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
