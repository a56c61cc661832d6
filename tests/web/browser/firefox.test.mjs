// The page in the machine's Firefox ESR: the game starts and takes the keys there too. A driven
// Enter arrives in Firefox as the keypad's Enter, which is START as the window's Enter is.
//
//   SITE=build-web/site node --test firefox.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLOCK, START_CELL, cell, hold, lit, open, run, siteInBrowser } from './harness.mjs';

const at = siteInBrowser('firefox');

test('Enter leaves the title page and the arrows move the robot in Firefox', async () => {
  const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`);
  const codes = [];
  await page.exposeFunction('__code', (code) => codes.push(code));
  await page.evaluate(() => addEventListener('keydown', (e) => window.__code(e.code)));
  await run(page, 40);
  await hold(page, ['Enter'], 6);
  await run(page, 20);
  const robot = await cell(page, START_CELL);
  assert.ok(lit(robot), `START laid out the field (the key arrived as ${codes.join(', ')})`);
  await hold(page, ['ArrowRight']);
  await run(page, 10);
  assert.deepEqual(await cell(page, [START_CELL[0] + 1, START_CELL[1]]), robot, 'Right moved the robot');
  assert.deepEqual(page.errors, []);
  await page.close();
});
