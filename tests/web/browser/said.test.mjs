// What a screen reader hears from the page's live region: the title page's text once at load,
// each description as it appears (again when the same thing is bumped again), the found-kitten
// line in the game's own words, and the next round's start; a replayed round says it is one.
//
//   SITE=build-web/site node --test said.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLOCK, TO_ITEM_1, findTheKitten, open, run, runTo, siteInBrowser, steps, toField } from './harness.mjs';

const at = siteInBrowser();

// Every announcement the live region gets, in order, as the page adds them.
function listen(page) {
  return page.evaluate(() => {
    window.__said = [];
    new MutationObserver((changes) => {
      for (const c of changes) for (const n of c.addedNodes) window.__said.push(n.textContent);
    }).observe(document.getElementById('said'), { childList: true });
  });
}
const heard = (page) => page.evaluate(() => window.__said.splice(0));

test('the live region announces the title, each bump, the kitten and the next round', async () => {
  const page = await open(at.browser, `${at.server.url}?clock=${CLOCK}`);
  assert.equal(await page.$eval('#said', (e) => e.getAttribute('aria-live')), 'polite');
  await listen(page);
  await run(page, 40);
  const title = await heard(page);
  assert.equal(title.length, 1, `the title page once: ${JSON.stringify(title)}`);
  assert.match(title[0], /^In this game, you are robot \(#\)\..*Press the start button to start\./);
  assert.match(await page.$eval('#screens', (c) => c.getAttribute('aria-label')), /In this game/,
               'the screens are labelled with the title page\'s text');

  await toField(page);
  assert.deepEqual(await heard(page), ['A new round: a new field is laid out.']);

  // Into item 1, then into it again: the same words twice.
  await steps(page, TO_ITEM_1);
  await steps(page, [['ArrowRight']]);
  await run(page, 10);
  const bumps = await heard(page);
  assert.equal(bumps.length, 2, JSON.stringify(bumps));
  assert.match(bumps[0], /cereal box/);
  assert.equal(bumps[1], bumps[0]);
  await run(page, 60);
  assert.deepEqual(await heard(page), [], 'standing still says nothing');

  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  page.now = 0;
  await listen(page);
  await toField(page);
  await heard(page);
  await findTheKitten(page);
  const end = await heard(page);
  assert.ok(end.includes('You found kitten!'), JSON.stringify(end));
  assert.equal(end.at(-1), 'A new round: a new field is laid out.', JSON.stringify(end));
  assert.ok(end.indexOf('You found kitten!') < end.length - 1);

  // The address now replays the second round: the replay says so, then the round it reaches.
  const to = Number(new URL(page.url()).searchParams.get('to'));
  assert.ok(to > 0, page.url());
  await page.goto(page.url(), { waitUntil: 'load' });
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  page.now = 0;
  await listen(page);
  await runTo(page, to);
  await run(page, 2);
  const replay = await heard(page);
  assert.equal(replay.length, 2, JSON.stringify(replay));
  assert.match(replay[0], /^A replay of the round at (\d\d:\d\d:\d\d)\.$/);
  assert.ok(replay[0].slice(-9, -1) > CLOCK, `a round after the game started: ${replay[0]}`);
  assert.equal(replay[1], 'A new round: a new field is laid out.');
  assert.deepEqual(page.errors, []);
  await page.close();
});
