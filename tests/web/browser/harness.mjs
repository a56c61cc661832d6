// What the page's checks and measurements share: a static server for the built site on
// 127.0.0.1, the machine's Chromium, the page's clock driven from outside, and the ways the
// checks open the page, run it and read its screens.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';
import puppeteer from 'puppeteer-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Serves `root` on `port` (a free one when 0), telling the browser to ask again before it reuses
// a file (no-cache); resolves to { url, port, requests, close }: requests lists the path of each
// request, in order. close() also ends the connections the browser keeps open, so that the site
// is gone at once.
export async function serve(root, port = 0) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    requests.push(path);
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-cache' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const at = server.address().port;
  return {
    url: `http://127.0.0.1:${at}/`,
    port: at,
    requests,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// The machine's Chromium, or with 'firefox' its Firefox ESR (driven over WebDriver BiDi).
export function launch(browser = 'chromium') {
  if (browser === 'firefox') {
    return puppeteer.launch({ browser, executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                              headless: true });
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--mute-audio'],
  });
}

// Run in the page before its own scripts: requestAnimationFrame only queues its callbacks, which
// window.__frame(time) then runs with that timestamp; navigator.getGamepads returns
// window.__pads.
export function standIns() {
  const queued = [];
  window.requestAnimationFrame = (callback) => queued.push(callback);
  window.__frame = (time) => {
    for (const callback of queued.splice(0)) callback(time);
  };
  window.__pads = [];
  navigator.getGamepads = () => window.__pads;
}

// Run in the page before its own scripts: the stage's box once the page is parsed (its own
// layout done, the game's scripts not yet run) in window.__stageAtParse, and every layout shift
// the browser reports (where it does) in window.__shifts.
export function watchShifts() {
  window.__shifts = [];
  if (PerformanceObserver.supportedEntryTypes?.includes('layout-shift')) {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.__shifts.push({ value: e.value, t: e.startTime, input: e.hadRecentInput, from: e.sources.map((s) => [s.node?.id || s.node?.nodeName, s.previousRect.toJSON(), s.currentRect.toJSON()]) });
      }
    }).observe({ type: 'layout-shift', buffered: true });
  }
  document.addEventListener('readystatechange', () => {
    if (document.readyState === 'interactive') {
      window.__stageAtParse = document.getElementById('stage').getBoundingClientRect().toJSON();
    }
  });
}

// Runs animation frames `every` ms apart from `from` for `count` frames; returns the refreshes
// after each.
export function frames(page, from, every, count) {
  return page.evaluate((from, every, count) => {
    const after = [];
    for (let i = 0; i < count; ++i) {
      window.__frame(from + i * every);
      after.push(window.plinthwaveorchid.refreshes());
    }
    return after;
  }, from, every, count);
}

// The built site the checks run against, from SITE (build-web/site).
export function site() {
  if (!process.env.SITE) throw new Error('SITE must name the built site (build-web/site)');
  return resolve(process.env.SITE);
}
// For a file of checks: the site served and the browser (as launch() names it) started before
// them, both gone after.
// The returned object has them as `server` and `browser` once the checks run.
export function siteInBrowser(browser) {
  const at = {};
  before(async () => {
    at.server = await serve(site());
    at.browser = await launch(browser);
  });
  after(async () => {
    await at.browser?.close();
    await at.server?.close();
  });
  return at;
}

export const FRAME = 1000 / 60;
// The first round at 12:34:56: the robot starts at column 22, row 19, with room to its right.
export const CLOCK = '12:34:56';
export const START_CELL = [22, 19];

// A page of `browser` at `url` with the stand-ins, ready to run; `page.errors` collects what
// went wrong in it.
export async function open(browser, url, viewport = { width: 1024, height: 900 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(standIns);
  await page.evaluateOnNewDocument(watchShifts);
  await page.goto(url, { waitUntil: 'load' });
  // Polled by timer: the page's animation frames are the test's own.
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  page.errors = errors;
  page.now = 0;
  return page;
}

// The longest a check waits for a state the page or the browser reaches by itself: far beyond
// what a busy machine takes, so that only a state that never comes fails, and says which.
export const BOUND = 60000;
// Runs `check` every 20 ms until it gives a true value or BOUND ms have passed; its last value.
async function poll(check) {
  const end = Date.now() + BOUND;
  let value;
  while (!(value = await check()) && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return value;
}
// Waits until `check` (run here) gives a true value, and returns it; fails saying `what` did not
// come about.
export async function eventually(what, check) {
  const value = await poll(check);
  assert.ok(value, `${what}: not within ${BOUND / 1000} s`);
  return value;
}
// Waits until `read`, run in the page, gives `want`; fails with what it gave last.
export async function becomes(page, what, read, want) {
  let got;
  await poll(async () => isDeepStrictEqual(got = await page.evaluate(read), want));
  assert.deepEqual(got, want, `${what}: not within ${BOUND / 1000} s`);
}

export const refreshes = (page) => page.evaluate(() => window.plinthwaveorchid.refreshes());

// Runs the page at 60 Hz of its clock until it has run `target` refreshes since power-on. The
// page is brought to the front first: a tab behind another one is hidden, and pauses.
export async function runTo(page, target) {
  await page.bringToFront();
  while ((await refreshes(page)) < target) {
    await frames(page, page.now, FRAME, 1);
    page.now += FRAME;
  }
}
// Runs the page for `count` more refreshes.
export async function run(page, count) {
  await runTo(page, (await refreshes(page)) + count);
}

// The 8 x 8 cell of the field at column x, row y (the field starts on the upper screen's second
// text row), as RGBA bytes from the canvas.
export function cell(page, [x, y]) {
  return page.evaluate((x, y) => {
    const canvas = document.getElementById('screens');
    return Array.from(canvas.getContext('2d').getImageData(x * 8, 8 + y * 8, 8, 8).data);
  }, x, y);
}
// The field: the upper screen below its title row, as RGBA bytes.
export const field = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screens').getContext('2d').getImageData(0, 8, 256, 184).data));
export const lit = (pixels) => pixels.some((v, i) => i % 4 !== 3 && v > 0);

// Holds `keys` for `count` refreshes.
export async function hold(page, keys, count = 4) {
  for (const k of keys) await page.keyboard.down(k);
  await run(page, count);
  for (const k of keys) await page.keyboard.up(k);
}
// The title page, START, and the field of the first round.
export async function toField(page) {
  await run(page, 40);
  await hold(page, ['Enter'], 6);
  await run(page, 20);
}
// Steps by keyboard, each a set of keys held for 4 refreshes and let go for 4.
export async function steps(page, list) {
  for (const keys of list) {
    await hold(page, keys);
    await run(page, 4);
  }
}
// Six steps up and to the right, two to the right: into item 1 (see tests/data/find-kitten.keys).
export const TO_ITEM_1 = [...Array(6).fill(['ArrowUp', 'ArrowRight']), ['ArrowRight'], ['ArrowRight']];
// find-kitten.keys by keyboard, from the field of the first round: into item 1, into the kitten,
// the found-kitten scene, and START for the next round.
export async function findTheKitten(page) {
  await steps(page, [['ArrowUp', 'ArrowRight'], ['KeyS', 'KeyX'], ['ArrowUp', 'ArrowRight'],
                     ['KeyS', 'ArrowRight'], ['ArrowUp', 'KeyX'], ['ArrowUp', 'ArrowRight'],
                     ['ArrowRight'], ['KeyX'], ['ArrowLeft'], ['KeyA']]);
  await run(page, 180);
  await hold(page, ['Enter']);
  await run(page, 30);
}
