// Measures the built page: the size of everything it loads (raw and gzipped), the time from
// navigation to its first frame, the layout shift at load and the time its layout takes, its
// real refresh rate, and the CPU use of all of headless
// Chromium's processes over 20 s on the title page, standing on the field and walking, against
// an empty page that only runs animation frames, before and after them in the same run. Prints
// a Markdown report.
//
//   SITE=build-web/site node measure.mjs
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from './harness.mjs';

const SITE = process.env.SITE;
if (!SITE) throw new Error('SITE must name the built site (build-web/site)');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kib = (n) => (n / 1024).toFixed(1);

// ---- Sizes --------------------------------------------------------------------------------------
// index.html holds the style sheet.
const loaded = ['index.html', 'main.js', 'plinthwaveorchid.js', 'plinthwaveorchid.wasm',
                'manifest.webmanifest', 'sw.js'];
console.log('| file | bytes | KiB | gzipped KiB |\n|---|---:|---:|---:|');
let raw = 0, zipped = 0;
for (const name of [...loaded, 'plinthwaveorchid-offline.html']) {
  const data = readFileSync(join(SITE, name));
  const gz = gzipSync(data, { level: 9 }).length;
  console.log(`| ${name} | ${data.length} | ${kib(data.length)} | ${kib(gz)} |`);
  if (loaded.includes(name)) {
    raw += data.length;
    zipped += gz;
  }
}
console.log(`| everything the page loads | ${raw} | ${kib(raw)} | ${kib(zipped)} |\n`);

// ---- The browser's processes' CPU time ------------------------------------------------------
const HZ = 100;  // clock ticks a second, as /proc counts them
// Each process of the browser (`root` and everything below it) with its CPU time so far, in ticks.
function cpuTicks(root) {
  const procs = new Map();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.set(+pid, { ppid: +fields[1], ticks: +fields[11] + +fields[12] });
    } catch { /* gone */ }
  }
  const within = (pid) => {
    for (let p = pid; p > 1; p = procs.get(p)?.ppid ?? 0) if (p === root) return true;
    return false;
  };
  return new Map([...procs].filter(([pid]) => within(pid)).map(([pid, p]) => [pid, p.ticks]));
}
// Seconds of CPU the browser's processes used between two readings; a process that ended in
// between counts for nothing (its last reading is lost with it).
function cpuBetween(before, after) {
  let ticks = 0;
  for (const [pid, t] of after) ticks += t - (before.get(pid) ?? 0);
  return ticks / HZ;
}

const server = await serve(SITE);
const browser = await launch();
const root = browser.process().pid;

async function open(query = '?clock=12:34:56') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 900 });
  await page.goto(server.url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('first-frame').length, { polling: 10 });
  return page;
}

// ---- First frame ----------------------------------------------------------------------------------
const firsts = [];
for (let i = 0; i < 7; ++i) {
  const page = await open();
  firsts.push(await page.evaluate(() => performance.getEntriesByName('first-frame')[0].startTime));
  await page.close();
}
firsts.sort((a, b) => a - b);
console.log(`first frame after navigation: median ${firsts[3].toFixed(0)} ms ` +
            `(of 7 loads: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms)\n`);

// ---- Layout shift at load, and the time the page's layout takes ----------------------------------
// As a desktop and a phone view of the page-quality audits: the shifts the browser reports from
// navigation to a second after the first frame, added up as the cumulative layout shift is.
for (const [name, viewport] of [['desktop', { width: 1350, height: 940 }],
                                ['phone', { width: 412, height: 823, deviceScaleFactor: 1.75,
                                            isMobile: true, hasTouch: true }]]) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    window.__shift = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.__shift += e.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await page.goto(`${server.url}?clock=12:34:56`, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('first-frame').length, { polling: 10 });
  await sleep(1000);
  const m = await page.evaluate(() => {
    const times = [];
    for (let i = 0; i < 9; ++i) {
      const t0 = performance.now();
      window.pwoLayout.layout();
      times.push(performance.now() - t0);
    }
    return { shift: window.__shift, layout: times.sort((a, b) => a - b)[4] };
  });
  console.log(`${name} (${viewport.width} x ${viewport.height}): layout shift ${m.shift.toFixed(3)}, ` +
              `the layout takes ${m.layout.toFixed(1)} ms (median of 9)`);
  await page.close();
}
console.log('');

const SECONDS = 20;
let page = null;
async function cpu(name, during, on = page) {
  const m0 = await on.metrics(), c0 = cpuTicks(root), w0 = Date.now();
  await during(SECONDS * 1000);
  const m1 = await on.metrics(), c1 = cpuTicks(root), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  const task = (m1.TaskDuration - m0.TaskDuration) / wall;
  const script = (m1.ScriptDuration - m0.ScriptDuration) / wall;
  const all = cpuBetween(c0, c1) / wall;
  const share = (x) => `${(100 * x).toFixed(1)}%`;
  console.log(`| ${name} | ${share(task)} | ${share(script)} | ${share(all)} |`);
}
// What any page that draws by animation frames costs here, with nothing in its frames.
async function empty(when) {
  const blank = await browser.newPage();
  await blank.setContent('<canvas width="256" height="384"></canvas>');
  await blank.evaluate(() => { const f = () => requestAnimationFrame(f); requestAnimationFrame(f); });
  await cpu(`an empty page running animation frames (${when})`, sleep, blank);
  await blank.close();
  await sleep(1000);  // the closed page's process gone
}
console.log(`| ${SECONDS} s of | page main thread (task duration) | of it, script | all of Chromium's processes |\n|---|---:|---:|---:|`);
// ---- Real rate and CPU ----------------------------------------------------------------------------
await empty('before the game');
page = await open();
// Counted in the page, against its own clock.
const rate = await page.evaluate(async () => {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const r0 = window.plinthwaveorchid.refreshes(), t0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  return (window.plinthwaveorchid.refreshes() - r0) / ((performance.now() - t0) / 1000);
});
await cpu('the title page', sleep);
await page.keyboard.down('Enter');
await sleep(200);
await page.keyboard.up('Enter');
await sleep(500);
await cpu('standing on the field', sleep);
await cpu('walking (arrow keys held, left and right in turn)', async (ms) => {
  for (let t = 0; t < ms; t += 2000) {
    const key = (t / 2000) % 2 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(key);
    await sleep(2000);
    await page.keyboard.up(key);
  }
});
await page.close();
await sleep(1000);  // the closed page's process gone
await empty('after the game');
console.log(`\nreal rate over 5 s: ${rate.toFixed(2)} refreshes a second`);
await browser.close();
await server.close();
