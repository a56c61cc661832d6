// The web build's headless runner against the native one: for each key script in the table,
// both play from power-on and write both screens at the same refreshes; every pixel must match.
//
//   node same_frames.mjs NATIVE_RUNNER WEB_RUNNER.js TESTS_DATA_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPng } from './png.mjs';

const [native, web, data] = process.argv.slice(2);
if (!native || !web || !data) {
  console.error('usage: node same_frames.mjs NATIVE_RUNNER WEB_RUNNER.js TESTS_DATA_DIR');
  process.exit(2);
}

// find-kitten.keys: START at 40, item 1's description by 126, the kitten at 132, the scene until
// the picture holds still, START at 300, the next round placed at once.
const cases = [
  { name: 'title page', keys: 'find-kitten.keys', shots: [0, 1, 2, 30, 39] },
  { name: 'a walk with bumps', keys: 'walk.keys', shots: [46, 61, 130, 201, 260, 330, 400] },
  { name: 'a walk into an item', keys: 'find-kitten.keys', shots: [46, 64, 100, 120, 126, 130] },
  {
    name: 'the found-kitten sequence and the next round',
    keys: 'find-kitten.keys',
    shots: [134, 136, 140, 150, 160, 170, 180, 200, 220, 250, 299, 302, 304, 310, 340],
  },
];

const node = process.execPath;
function run(program, args) {
  try {
    execFileSync(program, args, { stdio: 'pipe' });
  } catch (e) {
    throw new Error(`${program} failed: ${e.stderr}`);
  }
}

let failed = 0;
for (const c of cases) {
  const dir = mkdtempSync(join(tmpdir(), 'same-frames-'));
  try {
    const shots = c.shots.flatMap((s) => ['--shot', String(s)]);
    const refreshes = String(Math.max(...c.shots) + 1);
    const args = ['--keys', join(data, c.keys), '--refreshes', refreshes, ...shots];
    for (const side of ['native', 'web']) mkdirSync(join(dir, side));
    run(native, [...args, '--out', join(dir, 'native')]);
    run(node, ['--no-experimental-fetch', web, ...args, '--out', join(dir, 'web')]);
    for (const shot of c.shots) {
      const file = `refresh-${shot}.png`;
      const a = readPng(join(dir, 'native', file)), b = readPng(join(dir, 'web', file));
      let differing = 0;
      for (let i = 0; i < a.rgb.length; i += 3)
        if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2])
          ++differing;
      const same = a.width === b.width && a.height === b.height && differing === 0;
      console.log(`${same ? 'same' : 'DIFFERENT'}  ${c.name}, refresh ${shot}` +
                  (same ? '' : `: ${differing} pixels differ`));
      if (!same) ++failed;
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
// A picture that cannot be written fails the run, on both sides alike: a folder stands where
// the picture would go.
{
  const dir = mkdtempSync(join(tmpdir(), 'same-frames-'));
  try {
    mkdirSync(join(dir, 'refresh-4.png'));
    const sides = [['native', native, []], ['web', node, ['--no-experimental-fetch', web]]];
    for (const [side, program, before] of sides) {
      let status = 0;
      try {
        execFileSync(program, [...before, '--refreshes', '5', '--out', dir], { stdio: 'pipe' });
      } catch (e) {
        status = e.status;
      }
      console.log(`${status === 2 ? 'exit 2' : `EXIT ${status}`}  ${side}, picture not written`);
      if (status !== 2) ++failed;
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
process.exit(failed ? 1 : 0);
