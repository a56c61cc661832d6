// Runs a cartridge image in melonDS (the core's WebAssembly module alone, in the machine's
// Chromium), refresh by refresh, as the headless runner runs the host model:
//
//   runner.mjs --image NDS --elf ELF [--clock HH:MM:SS] [--keys FILE] [--refreshes N]
//              [--shot N]... [--out DIR] [--trace FILE]
//   runner.mjs --image NDS --elf ELF --clock HH:MM:SS --serve
//
// One animation frame of the page is one emulated frame (requestAnimationFrame only queues its
// callbacks, and the runner runs them); the clock the core's real-time clock reads starts at the
// time of day given (UTC, on 2027-01-02) and moves on by one refresh a frame; keys are set
// before each frame. Refreshes count from 0: the pictures after refresh N are both screens as
// the core uploaded them in that frame. --trace writes a line a refresh, "REFRESH FRONTBUFFER
// UPPER LOWER": the page the game shows (its variable frontBuffer, read from the DS main RAM by
// the ELF's symbol) and a digest of each screen (FNV-1a over each pixel's 15-bit colour, made of
// the top five bits of each channel: the core widens five bits to eight its own way).
//
// --serve reads commands from stdin, one JSON object a line, and answers each with one line:
//   {"run": N, "keys": ["A", ...]}   runs N refreshes with the keys held: {"trace": [lines]}
//   {"read": ADDRESS, "size": N}     DS main RAM (or its mirror up to 0x02800000): {"hex": ...}
//   {"shot": PATH}                   the screens after the last refresh as a PNG: {"shot": PATH}
// A malformed command is answered with {"error": ...}; end of input ends the run.
//
// The core is the one scripts/setup.sh unpacked into core/ beside this file. It boots the image
// with its own free BIOS and a firmware it makes up: no BIOS or firmware file is given to it.
// Exit code 0, 1 when the emulator failed, 2 for a wrong argument or a missing file.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, renameSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
// The web checks' driver (tests/web/browser, installed by scripts/setup.sh).
const browserTests = join(here, '..', 'web', 'browser');
const KEYS = ['A', 'B', 'SELECT', 'START', 'RIGHT', 'LEFT', 'UP', 'DOWN', 'R', 'L', 'X', 'Y'];
// The core's joypad: B Y SELECT START UP DOWN LEFT RIGHT A X L R.
const PAD = { B: 0, Y: 1, SELECT: 2, START: 3, UP: 4, DOWN: 5, LEFT: 6, RIGHT: 7, A: 8, X: 9,
              L: 10, R: 11 };
const MAX_REFRESHES = 1000000;
const MAX_IMAGE = 4 << 20;
const CORE_OPTIONS = 'melonds_touch_mode = "Touch"\nmelonds_boot_directly = "enabled"\n';
const RETROARCH = 'audio_driver = "null"\nvideo_font_enable = "false"\nvideo_vsync = "true"\n' +
                  'savefile_directory = "/saves"\nsystem_directory = "/system"\n';

class Usage extends Error {}

function parseClock(text) {
  const m = /^(\d\d):(\d\d):(\d\d)$/.exec(text || '');
  if (!m || +m[1] > 23 || +m[2] > 59 || +m[3] > 59) throw new Usage(`not a clock time HH:MM:SS: '${text}'`);
  return text;
}

function whole(text, what) {
  if (!/^\d{1,7}$/.test(text) || +text > MAX_REFRESHES) throw new Usage(`${what}: not a refresh 0..${MAX_REFRESHES}: '${text}'`);
  return +text;
}

// A key script in the headless runner's format: {clock, end, keysAt(refresh) (names)}.
export function parseKeyScript(text, name) {
  const spans = [];
  let clock = null, end = null;
  text.split('\n').forEach((raw, i) => {
    const where = `${name} line ${i + 1}`;
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (words.length === 0) return;
    if (end !== null) throw new Usage(`${where}: nothing may follow the end line`);
    if (words.length !== 2) throw new Usage(`${where}: expected two words, got '${raw.trim()}'`);
    if (words[0] === 'clock') {
      if (clock !== null) throw new Usage(`${where}: a second clock line`);
      clock = parseClock(words[1]);
    } else if (words[0] === 'end') {
      end = whole(words[1], where);
    } else {
      const [a, b = a, extra] = words[0].split('-');
      if (extra !== undefined) throw new Usage(`${where}: not a refresh or a range: '${words[0]}'`);
      const first = whole(a, where), last = whole(b, where);
      if (last < first) throw new Usage(`${where}: the range ends before it starts`);
      const keys = words[1].split('+');
      for (const k of keys) if (!KEYS.includes(k)) throw new Usage(`${where}: no key '${k}'`);
      spans.push({ first, last, keys });
    }
  });
  const keysAt = (r) => [...new Set(spans.filter((s) => s.first <= r && r <= s.last).flatMap((s) => s.keys))];
  const lastNamed = Math.max(0, ...spans.map((s) => s.last));
  return { clock, end: end ?? (spans.length ? lastNamed + 1 : 600), keysAt };
}

function readFile(path, limit, what) {
  let st;
  try {
    st = statSync(path);
  } catch {
    throw new Usage(`${what} '${path}' does not exist`);
  }
  if (!st.isFile()) throw new Usage(`${what} '${path}' is not a regular file`);
  if (st.size > limit) throw new Usage(`${what} '${path}' is larger than ${limit} bytes`);
  return readFileSync(path);
}

function parseArguments(argv) {
  const o = { shots: [] };
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Usage(`${name} needs a value`);
      return argv[++i];
    };
    if (name === '--image') o.image = value();
    else if (name === '--elf') o.elf = value();
    else if (name === '--clock') o.clock = parseClock(value());
    else if (name === '--keys') o.keys = value();
    else if (name === '--refreshes') o.refreshes = whole(value(), name);
    else if (name === '--shot') o.shots.push(whole(value(), name));
    else if (name === '--out') o.out = value();
    else if (name === '--trace') o.trace = value();
    else if (name === '--serve') o.serve = true;
    else throw new Usage(`unknown argument '${name}'`);
  }
  if (!o.image || !o.elf) throw new Usage('--image and --elf are needed');
  if (o.serve && (o.keys || o.shots.length || o.trace || o.refreshes !== undefined))
    throw new Usage('--serve takes its keys and pictures as commands');
  return o;
}

// The address of frontBuffer in the ARM9 program.
function frontBufferAddress(elf) {
  const file = readFile(elf, 64 << 20, 'the ELF file');
  if (file.readUInt32BE(0) !== 0x7f454c46) throw new Usage(`'${elf}' is not an ELF file`);
  let out;
  try {
    out = execFileSync('arm-none-eabi-nm', [elf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    throw new Usage(`arm-none-eabi-nm could not read '${elf}': ${String(e.stderr).trim()}`);
  }
  const line = out.split('\n').find((l) => l.endsWith(' frontBuffer'));
  if (!line) throw new Usage(`${elf} has no symbol frontBuffer`);
  return parseInt(line.split(' ')[0], 16);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
// Both screens (256 x 384 RGB) as a PNG file, written beside its place and renamed there.
function writePng(path, rgb) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const ihdr = Buffer.from([0, 0, 1, 0, 0, 0, 1, 128, 8, 2, 0, 0, 0]);
  const rows = Buffer.alloc(384 * (1 + 256 * 3));
  for (let y = 0; y < 384; ++y) Buffer.from(rgb.buffer, rgb.byteOffset + y * 768, 768).copy(rows, y * 769 + 1);
  const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                             chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
  if (statSync(path, { throwIfNoEntry: false })?.isFile() === false) throw new Usage(`'${path}' is not a regular file`);
  writeFileSync(`${path}.part`, png);
  renameSync(`${path}.part`, path);
}

// The emulator in a page: boot, frames, RAM and pictures.
class Emulator {
  static async start(image, clock) {
    const core = join(here, 'core');
    for (const f of ['melonds_libretro.js', 'melonds_libretro.wasm'])
      readFile(join(core, f), 64 << 20, 'the core (scripts/setup.sh test installs it)');
    const require = createRequire(join(browserTests, 'package.json'));
    const { serve } = await import(join(browserTests, 'harness.mjs'));
    const puppeteer = require('puppeteer-core');
    const site = mkdtempSync(join(tmpdir(), 'melonds-site-'));
    for (const f of ['page.html', 'page.js']) symlinkSync(join(here, f), join(site, f));
    for (const f of ['melonds_libretro.js', 'melonds_libretro.wasm']) symlinkSync(join(core, f), join(site, f));
    const e = new Emulator();
    e.site = site;
    e.server = await serve(site);
    // The page's time zone, which the core's clock reads the time of day in.
    process.env.TZ = 'UTC';
    e.browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
      args: ['--no-sandbox', '--mute-audio', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
    });
    e.page = await e.browser.newPage();
    e.errors = [];
    e.page.on('pageerror', (err) => e.errors.push(String(err)));
    const query = new URLSearchParams({ start: `2027-01-02T${clock}Z`, options: CORE_OPTIONS });
    await e.page.goto(`${e.server.url}page.html?${query}`, { waitUntil: 'load' });
    await e.page.evaluate((rom, config) => window.__judge.boot(rom, config), [...image], RETROARCH);
    return e;
  }

  // Runs refreshes, each with its keys (names); the trace lines of each.
  run(keysPerRefresh) {
    return this.page.evaluate((pads) => window.__judge.runEach(pads),
                              keysPerRefresh.map((keys) => keys.map((k) => PAD[k])));
  }

  read(address, size) {
    return this.page.evaluate((a, n) => window.__judge.read(a, n), address, size);
  }

  async picture() {
    return Uint8Array.from(Buffer.from(await this.page.evaluate(() => window.__judge.rgb()), 'base64'));
  }

  async close() {
    await this.browser?.close();
    await this.server?.close();
    rmSync(this.site, { recursive: true, force: true });
  }
}

function bootInfo(image) {
  if (image.length < 0x200) throw new Usage('the image is shorter than its header');
  const offset = image.readUInt32LE(0x20);
  if (offset + 256 > image.length) throw new Usage('the image has no ARM9 program where its header says');
  return { arm9: image.subarray(offset, offset + 256), header: image.subarray(0, 0x160) };
}

async function scripted(o, emulator, script) {
  const end = o.refreshes ?? script?.end ?? Math.max(600, ...o.shots.map((s) => s + 1));
  const shots = new Set(o.shots.length ? o.shots : [end - 1]);
  const late = [...shots].find((s) => s >= end);
  if (late !== undefined) throw new Usage(`--shot ${late} lies past the run's ${end} refreshes`);
  const lines = [];
  for (let r = 0; r < end;) {
    const next = Math.min(end, ...[...shots].filter((s) => s >= r).map((s) => s + 1));
    const keys = Array.from({ length: next - r }, (_, i) => (script ? script.keysAt(r + i) : []));
    lines.push(...(await emulator.run(keys)));
    r = next;
    if (shots.has(r - 1)) {
      const path = join(o.out || '.', `refresh-${r - 1}.png`);
      writePng(path, await emulator.picture());
      console.log(path);
    }
  }
  if (o.trace) {
    writeFileSync(`${o.trace}.part`, lines.join('\n') + '\n');
    renameSync(`${o.trace}.part`, o.trace);
  }
}

async function served(emulator) {
  const input = createInterface({ input: process.stdin });
  for await (const line of input) {
    let answer;
    try {
      const c = JSON.parse(line);
      if (Number.isInteger(c.run) && c.run >= 0 && c.run <= MAX_REFRESHES &&
          Array.isArray(c.keys) && c.keys.every((k) => KEYS.includes(k))) {
        answer = { trace: await emulator.run(Array(c.run).fill(c.keys)) };
      } else if (Number.isInteger(c.read) && Number.isInteger(c.size) && c.size >= 0 && c.size <= 1 << 20) {
        answer = { hex: await emulator.read(c.read, c.size) };
      } else if (typeof c.shot === 'string') {
        writePng(c.shot, await emulator.picture());
        answer = { shot: c.shot };
      } else {
        answer = { error: `not a command: ${line.slice(0, 80)}` };
      }
    } catch (e) {
      answer = { error: String(e.message || e) };
    }
    if (emulator.errors.length) answer = { error: emulator.errors.join('; ') };
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
}

async function main(argv) {
  let o, script = null, image;
  try {
    o = parseArguments(argv);
    if (o.keys) script = parseKeyScript(readFile(o.keys, 1 << 20, 'the key script').toString('latin1'), o.keys);
    image = readFile(o.image, MAX_IMAGE, 'the image');
    o.boot = bootInfo(image);
    o.frontBuffer = frontBufferAddress(o.elf);
  } catch (e) {
    if (!(e instanceof Usage)) throw e;
    console.error(`runner.mjs: ${e.message}`);
    return 2;
  }
  let emulator;
  try {
    emulator = await Emulator.start(image, o.clock ?? script?.clock ?? '00:00:00');
    await emulator.page.evaluate((arm9, header, fb) => window.__judge.watch(arm9, header, fb),
                                 [...o.boot.arm9], [...o.boot.header], o.frontBuffer);
    if (o.serve) await served(emulator);
    else await scripted(o, emulator, script);
    if (emulator.errors.length) throw new Error(emulator.errors.join('; '));
    return 0;
  } catch (e) {
    console.error(`runner.mjs: ${e instanceof Usage ? e.message : e.stack || e}`);
    return e instanceof Usage ? 2 : 1;
  } finally {
    await emulator?.close();
  }
}

process.exitCode = await main(process.argv.slice(2));
