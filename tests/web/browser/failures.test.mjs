// When the game cannot run, the page says so in a plain sentence: a browser without
// WebAssembly, a game file that does not arrive, JavaScript turned off, and index.html opened as
// a file, which points to the page in one file.
//
//   SITE=build-web/site node --test failures.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLOCK, eventually, site, siteInBrowser } from './harness.mjs';

const at = siteInBrowser();

// The page at `url` after `prepare`, in a context of its own (no service worker of another
// check serving the files); resolves to the failure it shows (null when none) and the status line.
async function failure(url, prepare = async () => {}) {
  const context = await at.browser.createBrowserContext();
  const page = await context.newPage();
  await prepare(page);
  await page.goto(url, { waitUntil: 'load' });
  await eventually('a failure shown, or the game running', () => page.evaluate(() =>
    !document.getElementById('failure').hidden || window.plinthwaveorchid !== undefined));
  const shown = await page.evaluate(() => {
    const f = document.getElementById('failure');
    const visible = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
    return { text: f.hidden ? null : f.textContent, links: [...f.querySelectorAll('a')].map((a) => a.getAttribute('href')),
             status: document.getElementById('status').textContent, stage: visible('stage') };
  });
  await context.close();
  return shown;
}

test('without WebAssembly the page says the browser cannot run the game', async () => {
  const shown = await failure(`${at.server.url}?clock=${CLOCK}`,
                              (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }));
  assert.match(shown.text, /cannot run WebAssembly/);
  assert.equal(shown.stage, false, 'no black box with dead buttons');
});

test('a game file that does not arrive is told in words, not the toolchain\'s', async () => {
  const shown = await failure(`${at.server.url}?clock=${CLOCK}`, async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (r) => (r.url().endsWith('.wasm') ? r.abort() : r.continue()));
  });
  assert.match(shown.text, /could not start: its WebAssembly file did not load/);
  assert.doesNotMatch(shown.text + shown.status, /ASSERTIONS|abort|RuntimeError/);
  assert.deepEqual(shown.links, ['plinthwaveorchid-offline.html']);
});

test('index.html opened as a file points to the page in one file', async () => {
  const shown = await failure(`file://${site()}/index.html?clock=${CLOCK}`);
  assert.match(shown.text, /Opened as a file, this page cannot load the game/);
  assert.deepEqual(shown.links, ['plinthwaveorchid-offline.html']);
});

test('with JavaScript off the page says to turn it on, and shows nothing that needs it', async () => {
  const page = await at.browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(`${at.server.url}?clock=${CLOCK}`, { waitUntil: 'load' });
  const shown = await page.evaluate(() => ({
    text: document.body.innerText.trim(),
    // The screens, buttons and links a player could see.
    controls: [...document.querySelectorAll('canvas, button, a, input')]
      .filter((e) => e.getClientRects().length > 0).map((e) => e.id || e.textContent),
  }));
  assert.match(shown.text, /^This game runs in JavaScript, which is turned off for this page: turn it on[^\n]*$/);
  assert.deepEqual(shown.controls, [], 'no dead screens, buttons or links');
  await page.close();
});
