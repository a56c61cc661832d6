// The page in the machine's Chromium, headless: it loads cleanly, the keyboard, the touch
// buttons and a gamepad move the robot, a bump's description reaches the live region, it keeps
// the device's rate whatever the display's, and the clock link replays the round. Time on the
// page is the test's: animation frames run with the timestamps the test gives them.
//
//   SITE=build-web/site SHOTS=build-web/screenshots node --test page.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { readPng } from '../png.mjs';
import { CLOCK, FRAME, START_CELL, TO_ITEM_1, cell, eventually, field, findTheKitten, frames, lit,
         open as openPage, run, runTo, site, siteInBrowser, standIns, steps, toField } from './harness.mjs';

const SITE = site();
const SHOTS = process.env.SHOTS;

const REFRESH_HZ = 59.8261;

const at = siteInBrowser();

const open = (query = `?clock=${CLOCK}`, viewport) => openPage(at.browser, at.server.url + query, viewport);

// How the canvas is laid out: its size in the screens' pixels, whether the scale on the display is
// a whole number of device pixels, and whether it is drawn without smoothing.
function layoutOf(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screens');
    const scale = (c.getBoundingClientRect().width * devicePixelRatio) / c.width;
    return { width: c.width, height: c.height, whole: scale >= 1 && Number.isInteger(scale),
             crisp: getComputedStyle(c).imageRendering === 'pixelated' };
  });
}

// `press` holds a direction for a few refreshes; the robot must have left its cell for the one to
// its right (or, with `diagonal`, up and to the right), drawn the same.
async function expectMove(page, press, release, to = [START_CELL[0] + 1, START_CELL[1]]) {
  const robot = await cell(page, START_CELL);
  assert.ok(lit(robot), 'the robot is at its starting cell');
  assert.ok(!lit(await cell(page, to)), 'the cell it moves to is free');
  await press();
  await run(page, 4);
  await release();
  await run(page, 10);
  assert.deepEqual(await cell(page, to), robot, 'the robot is in the next cell');
  assert.ok(!lit(await cell(page, START_CELL)), 'its old cell is empty');
}

test('the page loads and shows the title page with no error', async () => {
  const page = await open();
  await run(page, 30);
  const title = await page.evaluate(() => {
    const c = document.getElementById('screens');
    return Array.from(c.getContext('2d').getImageData(0, 0, 256, 192).data)
      .some((v, i) => i % 4 !== 3 && v > 0);
  });
  assert.ok(title, 'something is drawn on the upper screen');
  assert.deepEqual(page.errors, []);
  assert.deepEqual(await layoutOf(page), { width: 256, height: 384, whole: true, crisp: true },
                   'stacked in a tall window, scaled by whole pixels and crisp');
  await page.close();
});

test('a key press moves the robot', async () => {
  const page = await open();
  await toField(page);
  await expectMove(page, () => page.keyboard.down('ArrowRight'), () => page.keyboard.up('ArrowRight'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Touch points at the middle of the touch buttons named.
async function touchPoints(page, ...keys) {
  return page.evaluate((keys) => keys.map((k) => {
    const r = document.querySelector(`.touch[data-keys="${k}"], .touch [data-keys="${k}"]`)
      .getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }), keys);
}

test('a touch on the on-screen D-pad moves the robot, two fingers diagonally', async () => {
  const page = await open(`?clock=${CLOCK}`,
                          { width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true,
                            isMobile: true });
  assert.equal(await page.evaluate(() => document.getElementById('dpad').hidden), false,
               'the touch buttons show on a touch screen');
  assert.deepEqual(await layoutOf(page), { width: 256, height: 384, whole: true, crisp: true });
  const cdp = await page.createCDPSession();
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  await toField(page);
  const right = await touchPoints(page, 'RIGHT');
  await expectMove(page, () => touch('touchStart', right), () => touch('touchEnd', []));
  // From there, UP and RIGHT held by two fingers at once.
  const from = [START_CELL[0] + 1, START_CELL[1]];
  const robot = await cell(page, from);
  const both = await touchPoints(page, 'UP', 'RIGHT');
  await touch('touchStart', both);
  await run(page, 4);
  await touch('touchEnd', []);
  await run(page, 10);
  assert.deepEqual(await cell(page, [from[0] + 1, from[1] - 1]), robot, 'a diagonal step');
  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: `${SHOTS}/phone.png` });
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a gamepad moves the robot', async () => {
  const page = await open();
  await toField(page);
  const pad = (x) => page.evaluate((x) => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.__pads = [{ connected: true, mapping: 'standard', axes: [x, 0, 0, 0], buttons }];
    window.dispatchEvent(new Event('gamepadconnected'));
  }, x);
  await expectMove(page, () => pad(1), () => pad(0));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('after a bump the live region holds the description', async () => {
  const page = await open(`?clock=${CLOCK}`, { width: 1280, height: 800 });
  await toField(page);
  await steps(page, TO_ITEM_1);
  await run(page, 10);
  const said = await page.$eval('#said', (e) => ({ text: e.textContent, live: e.getAttribute('aria-live') }));
  assert.equal(said.live, 'polite');
  assert.deepEqual(await layoutOf(page), { width: 520, height: 192, whole: true, crisp: true },
                   'side by side in a wide window, with a gap between the screens');
  assert.match(said.text, /cereal box/);
  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: `${SHOTS}/desktop.png` });
  }
  await page.close();
});

test('the page keeps the device rate at 24, 30, 60, 120 and 144 Hz, and after a stall', async () => {
  for (const hz of [24, 30, 60, 120, 144]) {
    const page = await open();
    const every = 1000 / hz;
    const seconds = 30;
    const counts = await frames(page, 0, every, Math.round(seconds * hz) + 1);
    const rate = (counts.at(-1) - counts[0]) / seconds;
    assert.ok(Math.abs(rate - REFRESH_HZ) < 0.05, `${hz} Hz: ${rate.toFixed(3)} refreshes a second`);
    // As many as a display frame holds, rounded up: one at 60 Hz and up, three at 24 Hz.
    const most = Math.max(...counts.slice(1).map((c, i) => c - counts[i]));
    const allowed = Math.ceil(REFRESH_HZ / hz);
    assert.ok(most <= allowed, `${hz} Hz: at most ${allowed} refreshes an animation frame, not ${most}`);
    await page.close();
  }
  // Ten seconds, then nothing for five, then ten more.
  const page = await open();
  const before = await frames(page, 0, FRAME, 600);
  const resumed = await frames(page, 15000, FRAME, 600);
  const counts = [...before, ...resumed];
  const steps = counts.slice(1).map((c, i) => c - counts[i]);
  assert.ok(Math.max(...steps) <= 2, `no burst after the stall: ${Math.max(...steps)} at once`);
  const caughtUp = resumed[60] - before.at(-1);
  assert.ok(caughtUp >= 60 && caughtUp <= 60 + 8, `one second after the stall ${caughtUp} refreshes`);
  const rate = (resumed.at(-1) - resumed[120]) / ((600 - 1 - 120) * FRAME / 1000);
  assert.ok(Math.abs(rate - REFRESH_HZ) < 0.15, `after the stall: ${rate.toFixed(3)} a second`);
  await page.close();
});

test('the clock link replays the round', async () => {
  // On the title page the link names the time of day only.
  const first = await open('');
  await run(first, 10);
  const link = await first.$eval('#replay', (a) => a.href);
  assert.match(link, /\?clock=\d\d:\d\d:\d\d$/);
  await toField(first);
  const shown = await field(first);
  const again = await open(new URL(link).search);
  await toField(again);
  assert.ok(shown.some((v, i) => i % 4 !== 3 && v > 0), 'a field is shown');
  assert.deepEqual(await field(again), shown);
  await first.close();
  await again.close();
});

test('the pause key stops the game, and so does hiding the page', async () => {
  const page = await open();
  await run(page, 10);
  const refreshes = () => page.evaluate(() => window.plinthwaveorchid.refreshes());
  const still = async (what) => {
    const before = await refreshes();
    await frames(page, page.now, FRAME, 30);
    page.now += 30 * FRAME;
    assert.equal(await refreshes(), before, what);
  };
  await page.keyboard.press('KeyP');
  await still('paused');
  await page.keyboard.press('KeyP');
  await run(page, 5);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await still('hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  // Back in view after a long time hidden: the game goes on where it was, without racing.
  const before = await refreshes();
  const counts = await frames(page, page.now + 60000, FRAME, 10);
  assert.ok(counts.at(-1) - before >= 8 && counts.at(-1) - before <= 10, `${counts.at(-1) - before}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the picture button saves both screens at their own size', async () => {
  const page = await open();
  await toField(page);
  const dir = mkdtempSync(join(tmpdir(), 'picture-'));
  try {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await page.click('#picture');
    // The browser names the file .png once it is whole.
    const png = await eventually('a PNG file is saved',
                                 () => readdirSync(dir).find((f) => f.endsWith('.png')));
    const picture = readPng(join(dir, png));
    assert.equal(picture.width, 256);
    assert.equal(picture.height, 384);
    const shown = await page.evaluate(() => Array.from(document.getElementById('screens')
      .getContext('2d').getImageData(0, 0, 256, 384).data));
    const rgb = shown.filter((_, i) => i % 4 !== 3);
    assert.ok(Buffer.from(rgb).equals(picture.rgb), 'the picture is what the canvas shows');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});

test('the page in one file plays from file://', async () => {
  const page = await at.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.evaluateOnNewDocument(standIns);
  await page.goto(`file://${SITE}/plinthwaveorchid-offline.html?clock=${CLOCK}`);
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  page.now = 0;
  page.errors = errors;
  await toField(page);
  assert.ok(lit(await cell(page, START_CELL)), 'the robot is on the field');
  assert.deepEqual(errors, []);
  await page.close();
});

// The page on the real clock, for the record: how many refreshes it ran in five seconds of it.
test('the real rate over 5 s (reported, not checked)', async (t) => {
  const page = await at.browser.newPage();
  await page.goto(`${at.server.url}?clock=${CLOCK}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  const rate = await page.evaluate(async () => {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const r0 = window.plinthwaveorchid.refreshes(), t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    return (window.plinthwaveorchid.refreshes() - r0) / ((performance.now() - t0) / 1000);
  });
  t.diagnostic(`real rate: ${rate.toFixed(2)} refreshes a second`);
  console.log(`real rate over 5 s: ${rate.toFixed(2)} refreshes a second`);
  await page.close();
});

test('keys remapped in the help panel work and are kept for the next visit', async () => {
  const page = await open();
  await page.evaluate(() => localStorage.clear());
  await page.keyboard.press('KeyH');
  assert.equal(await page.$eval('#help', (e) => e.hidden), false, 'H shows the help');
  const row = (name) => page.$$eval('#keys tr', (rows, name) =>
    rows.map((r) => [r.cells[0].textContent, r.cells[1].textContent]).find((r) => r[0] === name),
  name);
  assert.deepEqual(await row('RIGHT'), ['RIGHT', '→']);
  const change = await page.$$('#keys tr button');
  const names = await page.$$eval('#keys tr', (rows) => rows.map((r) => r.cells[0].textContent));
  await change[names.indexOf('RIGHT')].click();
  await page.keyboard.press('KeyD');
  assert.deepEqual(await row('RIGHT'), ['RIGHT', 'D']);
  await page.keyboard.press('KeyH');
  await toField(page);
  await expectMove(page, () => page.keyboard.down('KeyD'), () => page.keyboard.up('KeyD'));
  await page.close();

  const again = await open();
  assert.deepEqual(await again.$$eval('#keys tr', (rows) => rows.map((r) => r.cells[1].textContent)
    .filter((k) => k === 'D')), ['D'], 'the browser kept the new key');
  await again.evaluate(() => localStorage.clear());
  await again.close();
});

test('after the kitten, the link replays the next round', async () => {
  const page = await open();
  await toField(page);
  const first = await field(page);
  await findTheKitten(page);
  const second = await field(page);
  assert.notDeepEqual(second, first, 'a new field is laid out');
  const link = await page.$eval('#replay', (a) => a.href);
  assert.match(link, /\?clock=12:34:56&keys=[\w-]+&to=\d+$/);
  const shownAt = await page.evaluate(() => window.plinthwaveorchid.refreshes());

  const again = await open(new URL(link).search);
  // The replay runs ahead of the clock, then the page plays on from where the round began.
  await runTo(again, shownAt);
  assert.equal(await again.evaluate(() => window.plinthwaveorchid.refreshes()), shownAt);
  assert.deepEqual(await field(again), second);
  assert.deepEqual(again.errors, []);
  await page.close();
  await again.close();
});

test('a replay the page did not write is refused, and the game starts afresh', async () => {
  const page = await open(`?clock=${CLOCK}&keys=%%%&to=5`);
  await run(page, 10);
  assert.match(await page.$eval('#status', (e) => e.textContent), /not one this page wrote/);
  assert.equal(await page.evaluate(() => window.plinthwaveorchid.refreshes()), 10);
  await page.close();
});
