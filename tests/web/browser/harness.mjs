// What the page's checks and measurements share: a static server for the built site on
// 127.0.0.1, the machine's Chromium, and the page's clock driven from outside.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png' };

// Serves `root` on a free port; resolves to { url, close }.
export async function serve(root) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export function launch() {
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
