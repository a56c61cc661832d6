// A first visit to a built site in a fresh profile of the machine's Chromium, counted at the
// server: each file's requests and the bytes moved, from the navigation until the service
// worker controls the page and `SETTLE_MS` more (3 s), for what the browser fetches later.
//
//   node first-visit.mjs build-web/site
import puppeteer from 'puppeteer-core';
import { serveSite } from './site-server.mjs';

if (process.argv.length !== 3) {
  console.error('usage: node first-visit.mjs SITE_DIR');
  process.exit(2);
}
const SETTLE_MS = 3000;
const site = await serveSite(process.argv[2]);
const browser = await puppeteer.launch({ executablePath: process.env.CHROME_PATH || '/usr/bin/chromium',
                                         headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage();
  await page.goto(`${site.url}?clock=12:34:56`, { waitUntil: 'load' });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 50, timeout: 60000 });
  await new Promise((done) => setTimeout(done, SETTLE_MS));
} finally {
  await browser.close();
  await site.close();
}
const files = new Map();
for (const [path, bytes] of site.moved) {
  const file = files.get(path) || { requests: 0, bytes: 0 };
  files.set(path, { requests: file.requests + 1, bytes: file.bytes + bytes });
}
const kib = (n) => (n / 1024).toFixed(1);
const total = site.moved.reduce((sum, [, bytes]) => sum + bytes, 0);
console.log(`first visit: ${site.moved.length} requests, ${kib(total)} KiB moved: ` +
            [...files].map(([path, f]) => `${path} ${f.requests > 1 ? `${f.requests} times, ` : ''}${kib(f.bytes)}`).join(', '));
