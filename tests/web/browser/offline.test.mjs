// Installing and playing offline: the manifest is one a browser installs from (name, icons of
// the banner art at 192 and 512, standalone, theme colours), and the service worker keeps the
// page's files, so that the page plays with its server stopped; a site built anew replaces them.
//
//   SITE=build-web/site node --test offline.test.mjs
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { readPng } from '../png.mjs';
import { CLOCK, START_CELL, cell, launch, lit, open, serve, site, toField } from './harness.mjs';

let browser, copy;
before(async () => {
  browser = await launch();
  // A copy of the site, which the checks build anew by changing its files.
  copy = mkdtempSync(join(tmpdir(), 'site-'));
  cpSync(site(), copy, { recursive: true });
});
after(async () => {
  await browser?.close();
  rmSync(copy, { recursive: true, force: true });
});

test('the manifest names the game, its icons, a standalone display and its colours', () => {
  const manifest = JSON.parse(readFileSync(join(site(), 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'plinthwaveorchid for DS');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.start_url, './');
  for (const colour of [manifest.theme_color, manifest.background_color]) assert.match(colour, /^#[0-9a-f]{6}$/);
  const sizes = manifest.icons.map((icon) => {
    assert.equal(icon.type, 'image/png');
    const png = readPng(join(site(), icon.src));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is as large as it says`);
    return icon.sizes;
  });
  assert.deepEqual(sizes, ['192x192', '512x512']);
  // The banner art enlarged: each of its 32 x 32 pixels a block of one colour, the same art in
  // both, compressed as flat colours compress (stored, they were 144 KiB and 1 MiB).
  const arts = manifest.icons.map((entry) => {
    const file = join(site(), entry.src);
    assert.ok(statSync(file).size < 16 * 1024, `${entry.src}: ${statSync(file).size} bytes`);
    const icon = readPng(file);
    const block = icon.width / 32, colours = new Set(), art = [];
    for (let i = 0; i < icon.rgb.length; i += 3) {
      const pixel = i / 3, x = pixel % icon.width, y = Math.floor(pixel / icon.width);
      const colour = icon.rgb.readUIntBE(i, 3);
      colours.add(colour);
      const at = Math.floor(y / block) * 32 + Math.floor(x / block);
      if (x % block === 0 && y % block === 0) art[at] = colour;
      else assert.equal(colour, art[at], `${entry.src}: (${x}, ${y}) is of its block's colour`);
    }
    assert.ok(colours.size >= 3 && colours.size <= 16, `${colours.size} colours`);
    return art;
  });
  assert.deepEqual(arts[1], arts[0], 'both icons show the same art');
  const html = readFileSync(join(site(), 'index.html'), 'utf8');
  assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
});

// The page from the copy at `url`, once the service worker controls it.
async function controlled(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 20 });
  }
}
const kept = (page) => page.evaluate(() => caches.keys());
const version = (dir) => /const VERSION = '([0-9a-f]+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];

// How many times each path was asked for, of those asked more than once.
function repeated(requests) {
  const counts = {};
  for (const path of requests) counts[path] = (counts[path] || 0) + 1;
  return Object.fromEntries(Object.entries(counts).filter(([, n]) => n > 1));
}
const bytesOf = (page, file) => page.evaluate((file) => fetch(file).then((r) => (r.ok ? r.arrayBuffer() : null))
  .then((b) => b && b.byteLength).catch(() => null), file);

test('a first visit fetches each file once, the page plays with its server stopped, and a new build is offered', async () => {
  assert.match(version(site()), /^[0-9a-f]{16}$/, 'the build wrote a version into the worker');
  let server = await serve(copy);
  const port = server.port, url = `${server.url}?clock=${CLOCK}`;
  const first = await browser.newPage();
  await controlled(first, url);
  assert.deepEqual(await kept(first), [`plinthwaveorchid-${version(copy)}`]);
  // The worker kept what the page had loaded, asking the server for none of it again, and
  // fetched nothing that only an install asks for.
  for (const file of ['/', '/main.js', '/plinthwaveorchid.js', '/plinthwaveorchid.wasm', '/sw.js'])
    assert.ok(server.requests.includes(file), `${file} was fetched`);
  assert.deepEqual(repeated(server.requests), {}, 'no file fetched twice');
  assert.ok(!server.requests.includes('/plinthwaveorchid-512.png'), 'the large icon waits for an install');
  // An install fetches the icons, which the worker keeps.
  const icons = ['plinthwaveorchid-192.png', 'plinthwaveorchid-512.png'];
  for (const icon of icons) assert.equal(await bytesOf(first, icon), statSync(join(copy, icon)).size);
  await first.close();
  await server.close();

  // Offline: every file from the worker, the icons too.
  let page = await open(browser, url);
  await toField(page);
  assert.ok(lit(await cell(page, START_CELL)), 'the game plays with the server stopped');
  for (const icon of icons) assert.equal(await bytesOf(page, icon), statSync(join(copy, icon)).size, `${icon} offline`);
  await page.close();

  // The page as the old build, from the worker; then a new build on the server: a changed page,
  // so a new digest in the worker.
  page = await open(browser, url);
  const script = join(copy, 'main.js');
  writeFileSync(script, `${readFileSync(script, 'utf8')}\nwindow.builtAnew = true;\n`);
  const sw = join(copy, 'sw.js');
  const newVersion = version(copy).replace(/^./, (c) => (c === '0' ? '1' : '0'));
  writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[0-9a-f]+'/, `const VERSION = '${newVersion}'`));
  server = await serve(copy, port);
  assert.equal(await page.evaluate(() => document.getElementById('new-version')), null);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  const notice = await page.waitForSelector('#new-version', { timeout: 60000 });
  assert.match(await notice.evaluate((e) => e.textContent), /^A new version is ready/);
  assert.equal(await page.evaluate(() => window.builtAnew), undefined, 'the page still runs the old build');
  // The new worker drops the old build's files once it has taken over.
  await page.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name),
                             { polling: 50 }, `plinthwaveorchid-${newVersion}`);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#new-version button')]);
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  assert.equal(await page.evaluate(() => window.builtAnew), true, 'the button loads the new build');
  await page.close();
  await server.close();

  // Offline again: the new build, and the icons an install had asked for, from the worker.
  page = await open(browser, url);
  assert.equal(await page.evaluate(() => window.builtAnew), true, 'offline, the worker serves the new build');
  for (const icon of icons) assert.equal(await bytesOf(page, icon), statSync(join(copy, icon)).size, `${icon} offline`);
  await page.close();
});
