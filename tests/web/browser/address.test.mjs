// The round in the address: the address bar holds the round being played, so a reload gives the
// same round; the "Replay this round" link replays from the START that laid it out, never from a
// START the game ignored; the link is bounded in length; "Copy link" copies it, or selects it
// where there is no clipboard.
//
//   SITE=build-web/site node --test address.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLOCK, FRAME, eventually, field, findTheKitten, frames, hold, open, run, runTo,
         siteInBrowser, steps, toField } from './harness.mjs';

const at = siteInBrowser();
const MOST_LINK = 2000;

const openAt = (query, viewport) => open(at.browser, at.server.url + query, viewport);
const address = (page) => page.evaluate(() => location.search);
const link = (page) => page.$eval('#replay', (a) => new URL(a.href).search);
async function reload(page) {
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.plinthwaveorchid, { polling: 20 });
  page.now = 0;
}

test('the address holds the round: a reload plays the same one', async () => {
  const page = await openAt('');
  assert.match(await address(page), /^\?clock=\d\d:\d\d:\d\d$/, 'the time of day goes into the address');
  await toField(page);
  const first = await field(page);
  await reload(page);
  await toField(page);
  assert.deepEqual(await field(page), first, 'the same field after a reload');
  await page.close();
});

test('after the kitten and a START mid-round, the address and the link replay the round from its start', async () => {
  const page = await openAt(`?clock=${CLOCK}`);
  await toField(page);
  // A START in the middle of the first round changes nothing.
  await steps(page, [['ArrowRight'], ['ArrowLeft'], ['Enter']]);
  assert.equal(await link(page), `?clock=${CLOCK}`);
  assert.equal(await address(page), `?clock=${CLOCK}`);
  await findTheKitten(page);
  const second = await field(page);
  const roundLink = await link(page);
  assert.match(roundLink, /^\?clock=12:34:56&keys=[\w-]+&to=\d+$/);
  assert.equal(await address(page), roundLink);
  // Six steps into the second round and a START the game ignores: the link stays.
  await steps(page, [['ArrowLeft'], ['ArrowLeft'], ['ArrowUp'], ['ArrowUp'], ['ArrowLeft'], ['ArrowUp']]);
  await hold(page, ['Enter'], 6);
  await run(page, 10);
  assert.notDeepEqual(await field(page), second, 'the robot has moved');
  assert.equal(await link(page), roundLink, 'a START the game ignores does not move the link');

  const to = Number(new URLSearchParams(roundLink).get('to'));
  const again = await openAt(roundLink);
  await runTo(again, to + 2);
  assert.deepEqual(await field(again), second, 'the link replays to the round\'s start');
  await reload(page);
  await runTo(page, to + 2);
  assert.deepEqual(await field(page), second, 'and so does a reload');
  assert.deepEqual(again.errors, []);
  await page.close();
  await again.close();
});

test('a round past the link\'s bound is linked by its time of day alone, and the page says so', async () => {
  const page = await openAt(`?clock=${CLOCK}`);
  // On the title page a gamepad's L pressed and let go on every other frame: a thousand key
  // changes the link would have to hold.
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.__pads = [{ connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons }];
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  for (let i = 0; i < 1000; ++i) {
    await page.evaluate((on) => { window.__pads[0].buttons[4].pressed = on; }, i % 2 === 0);
    await frames(page, page.now, FRAME, 2);
    page.now += 2 * FRAME;
  }
  await toField(page);
  await findTheKitten(page);
  assert.equal(await link(page), `?clock=${CLOCK}`);
  assert.match(await page.$eval('#replay', (a) => a.title), /more key presses than a link of 2000 characters holds/);
  // Within the bound, the link of the same round is short.
  const short = await openAt(`?clock=${CLOCK}`);
  await toField(short);
  await findTheKitten(short);
  const length = (await link(short)).length;
  assert.ok(length > 30 && length <= MOST_LINK, `${length} characters`);
  await page.close();
  await short.close();
});

test('Copy link copies the round\'s link, and selects it where the clipboard is refused', async () => {
  const page = await openAt(`?clock=${CLOCK}`);
  await page.browserContext().overridePermissions(at.server.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.bringToFront();  // the clipboard is the focused page's
  await page.click('#copy');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Link copied',
                             { polling: 20 });
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
               `${at.server.url}?clock=${CLOCK}`);
  await page.evaluate(() => {
    Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
  });
  await page.click('#copy');
  await eventually('the status says to copy the selected link', () =>
    page.$eval('#status', (e) => /Copy the selected link/.test(e.textContent)));
  const selected = await page.evaluate(() => {
    const f = document.getElementById('link-text');
    return { shown: !f.hidden, focused: document.activeElement === f,
             selection: f.value.slice(f.selectionStart, f.selectionEnd) };
  });
  assert.deepEqual(selected, { shown: true, focused: true, selection: `${at.server.url}?clock=${CLOCK}` });
  await page.close();
});
