// The keyboard on the page: the game has it only when no control has the focus (or the screens
// have it), so Enter and Space work the page's buttons and links; remapping keeps the focus and
// never leaves a button without a key; the page says which keys to press.
//
//   SITE=build-web/site node --test keys.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLOCK, START_CELL, cell, hold, lit, open, run, siteInBrowser, toField } from './harness.mjs';


const at = siteInBrowser();

// Each page in a context of its own: no keys kept from another check.
const openPage = async (viewport) => {
  const context = await at.browser.createBrowserContext();
  const page = await open(context, `${at.server.url}?clock=${CLOCK}`, viewport);
  page.once('close', () => context.close());
  return page;
};
const focus = (page, selector) => page.$eval(selector, (e) => e.focus());
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || e.getAttribute('aria-label') || e.tagName;
});
// Whether the title page is still up: the field's first round has not been laid out.
const onTitle = (page) => page.evaluate(() =>
  /In this game/.test(document.getElementById('screens').getAttribute('aria-label')));

test('Enter and Space press the focused Help and Pause buttons, not START; Escape closes the help', async () => {
  const page = await openPage();
  await run(page, 40);
  for (const key of ['Enter', 'Space']) {
    await focus(page, '#help-button');
    await hold(page, [key], 2);
    await run(page, 4);
    assert.equal(await page.$eval('#help', (e) => e.hidden), false, `${key} on Help opens it`);
    assert.equal(await focused(page), 'help', 'with the focus on it');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#help', (e) => e.hidden), true, 'Escape closes it');
    assert.equal(await focused(page), 'screens', 'and gives the keys back to the game');
    await focus(page, '#pause');
    await page.keyboard.press(key);
    assert.equal(await page.$eval('#pause', (e) => e.textContent), 'Go on', `${key} on Pause pauses`);
    await page.keyboard.press(key);
    assert.equal(await page.$eval('#pause', (e) => e.textContent), 'Pause', `${key} on Go on goes on`);
  }
  assert.ok(await onTitle(page), 'the game did not take Enter as START');
  // With the screens focused, Enter is START again.
  await focus(page, '#screens');
  await hold(page, ['Enter'], 6);
  await run(page, 20);
  assert.ok(lit(await cell(page, START_CELL)), 'the field is laid out, the robot on it');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Keypad Enter is START as in the window, and the help says so', async () => {
  const page = await openPage();
  const start = await page.$$eval('#keys tr', (rows) =>
    rows.find((r) => r.cells[0].textContent === 'START').cells[1].textContent);
  assert.equal(start, 'Enter, Keypad Enter');
  await run(page, 40);
  await hold(page, ['NumpadEnter'], 6);
  await run(page, 20);
  assert.ok(lit(await cell(page, START_CELL)), 'Keypad Enter left the title page');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Enter on the replay link follows it; Space on it does not start the game', async () => {
  const page = await openPage();
  await run(page, 40);
  await focus(page, '#replay');
  await page.keyboard.press('Space');
  await run(page, 10);
  assert.ok(await onTitle(page), 'Space on the link is not START');
  const [navigation] = await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.ok(navigation, 'Enter followed the link');
  assert.equal(new URL(page.url()).search, `?clock=${CLOCK}`);
  await page.close();
});

test('a Change button works with Enter and Space, keeps the focus, and a clash swaps the keys', async () => {
  const page = await openPage();
  await page.keyboard.press('KeyH');
  const change = (b) => `#keys button[aria-label="Change the key of ${b}"]`;
  const keysOf = (b) => page.$$eval('#keys tr', (rows, b) =>
    rows.find((r) => r.cells[0].textContent === b).cells[1].textContent, b);
  // Enter: RIGHT gets D.
  await focus(page, change('RIGHT'));
  await page.keyboard.press('Enter');
  assert.equal(await keysOf('RIGHT'), 'press a key (Escape keeps it)');
  await page.keyboard.press('KeyD');
  assert.equal(await keysOf('RIGHT'), 'D');
  assert.equal(await focused(page), 'Change the key of RIGHT', 'the focus stays on the row');
  // Space: START gets X, which was A's key; A takes Enter, START's old key.
  await focus(page, change('START'));
  await page.keyboard.press('Space');
  await page.keyboard.press('KeyX');
  assert.equal(await keysOf('START'), 'X');
  assert.equal(await keysOf('A'), 'Enter');
  assert.match(await page.$eval('#remapped', (e) => e.textContent), /X was A's key: swapped, A now has Enter/);
  assert.equal(await focused(page), 'Change the key of START');
  // A page key is refused; every button keeps a key.
  await page.keyboard.press('Enter');
  await page.keyboard.press('KeyP');
  assert.equal(await keysOf('START'), 'X');
  assert.match(await page.$eval('#remapped', (e) => e.textContent), /P is the page's own key/);
  const all = await page.$$eval('#keys tr', (rows) => rows.map((r) => r.cells[1].textContent));
  assert.ok(all.every((k) => k && k !== '—'), `every button has a key: ${all.join(' | ')}`);
  // Names as a player reads them, and the line under the screens follows.
  assert.equal(await keysOf('SELECT'), 'Right Shift');
  assert.equal(await keysOf('UP'), '↑');
  assert.equal(await page.$eval('#hint', (e) => e.textContent), 'X: START · ↑ ← ↓ D move · H: help');
  await page.close();
});

test('the line under the screens says what to press, and the screens take the focus', async () => {
  const page = await openPage({ width: 1280, height: 800 });
  const hint = await page.$eval('#hint', (e) => ({ text: e.textContent, shown: !e.hidden }));
  assert.deepEqual(hint, { text: 'Enter, Keypad Enter: START · arrows move · H: help', shown: true });
  // The first Tab lands on the screens, which show a focus ring and have a label.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'screens');
  const ring = await page.$eval('#screens', (c) => ({
    outline: getComputedStyle(c).outlineStyle, label: c.getAttribute('aria-label'), tab: c.tabIndex }));
  assert.equal(ring.outline, 'solid');
  assert.equal(ring.tab, 0);
  assert.ok(ring.label.length > 20, ring.label);
  await toField(page);
  // A focused button keeps the arrows from the game; Escape gives them back.
  await focus(page, '#picture');
  const robot = await cell(page, START_CELL);
  await hold(page, ['ArrowRight']);
  await run(page, 10);
  assert.deepEqual(await cell(page, START_CELL), robot, 'the robot stays while a button has the focus');
  await page.keyboard.press('Escape');
  assert.equal(await focused(page), 'screens');
  await hold(page, ['ArrowRight']);
  await run(page, 10);
  assert.deepEqual(await cell(page, [START_CELL[0] + 1, START_CELL[1]]), robot, 'and moves after Escape');
  await page.close();
});

test('the touch buttons work from the keyboard too', async () => {
  const page = await openPage({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true,
                                isMobile: true });
  await run(page, 40);
  await focus(page, '#start');
  await page.keyboard.press('Enter');
  await run(page, 20);
  const robot = await cell(page, START_CELL);
  assert.ok(lit(robot), 'START from its touch button lays out the field');
  await focus(page, '#dpad [aria-label="Right"]');
  await page.keyboard.press('Space');
  await run(page, 10);
  assert.deepEqual(await cell(page, [START_CELL[0] + 1, START_CELL[1]]), robot, 'Right moved the robot');
  const groups = await page.$$eval('[role="group"]', (g) => g.map((e) => e.getAttribute('aria-label')));
  assert.deepEqual(groups, ['D-pad', 'X, Y, A and B: a second D-pad']);
  // Their edges stand out from the page: a contrast of at least 3 to 1.
  const contrast = await page.evaluate(() => {
    const luminance = (css) => {
      const [r, g, b] = css.match(/\d+/g).slice(0, 3).map((v) => {
        const c = v / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const edge = luminance(getComputedStyle(document.querySelector('#dpad [aria-label="Up"]')).borderTopColor);
    const page = luminance(getComputedStyle(document.body).backgroundColor);
    return (Math.max(edge, page) + 0.05) / (Math.min(edge, page) + 0.05);
  });
  assert.ok(contrast >= 3, `the buttons' edges against the page: ${contrast.toFixed(2)} to 1`);
  await page.close();
});
