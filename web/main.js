// The page's front end: runs the game's module one refresh at a time at the device's own rate,
// feeds it the keyboard, gamepads and touch buttons, and shows its two screens on a canvas.
const REFRESH_HZ = 59.8261;
const REFRESH_MS = 1000 / REFRESH_HZ;
// After a stall (a busy machine, a debugger) the page catches up at most this many refreshes.
// In one animation frame it runs what the display's own frame interval asks for, and no more
// than two at a display of 60 Hz and up, so that catching up never races.
const MOST_BEHIND = 8;
const MOST_PER_FRAME = 2;
// The screens' size and the gap between them side by side, from the page's layout (index.html).
const { WIDTH, HEIGHT, GAP } = window.pwoLayout;

const BUTTONS = { A: 1, B: 2, SELECT: 4, START: 8, RIGHT: 16, LEFT: 32, UP: 64, DOWN: 128,
                  R: 256, L: 512, X: 1024, Y: 2048 };
// The desktop window's default keys.
const DEFAULT_KEYS = { A: ['KeyX'], B: ['KeyZ'], SELECT: ['ShiftRight'], START: ['Enter', 'NumpadEnter'],
                       RIGHT: ['ArrowRight'], LEFT: ['ArrowLeft'], UP: ['ArrowUp'],
                       DOWN: ['ArrowDown'], R: ['KeyW'], L: ['KeyQ'], X: ['KeyS'], Y: ['KeyA'] };
const PAGE_KEYS = { KeyP: 'pause', KeyH: 'help', KeyC: 'picture' };
const STORED_KEYS = 'plinthwaveorchid.keys';
// Standard gamepad layout: face buttons by position (right A, bottom B, top X, left Y).
const PAD_BUTTONS = [[1, 'A'], [0, 'B'], [3, 'X'], [2, 'Y'], [9, 'START'], [8, 'SELECT'],
                     [4, 'L'], [5, 'R'], [12, 'UP'], [13, 'DOWN'], [14, 'LEFT'], [15, 'RIGHT']];
// A key pressed and let go between two refreshes is still held for this many, so that the game,
// which reads the keys every other refresh, sees a short tap.
const TAP_REFRESHES = 2;

const $ = (id) => document.getElementById(id);
const canvas = $('screens');
const context = canvas.getContext('2d');
const status = (text) => { $('status').textContent = text; };

function maskOf(names) {
  return names.split(' ').reduce((m, n) => m | (BUTTONS[n] || 0), 0);
}

// ---- Keys -----------------------------------------------------------------------------------
function loadKeyMap() {
  try {
    const stored = JSON.parse(localStorage.getItem(STORED_KEYS) || 'null');
    if (stored && Object.keys(BUTTONS).every((b) => Array.isArray(stored[b]) && stored[b].length))
      return stored;
  } catch (e) { /* storage unavailable or unreadable: the defaults */ }
  return structuredClone(DEFAULT_KEYS);
}
let keyMap = loadKeyMap();
function saveKeyMap() {
  try { localStorage.setItem(STORED_KEYS, JSON.stringify(keyMap)); } catch (e) { /* private */ }
}
function buttonOfCode(code) {
  return Object.keys(keyMap).find((b) => keyMap[b].includes(code));
}

// A key's name as a player reads it on the keyboard: "X", "Right Shift", "→".
const KEY_NAMES = { ArrowUp: '↑', ArrowDown: '↓', ArrowLeft: '←', ArrowRight: '→',
                    Space: 'Space', Enter: 'Enter', NumpadEnter: 'Keypad Enter' };
function keyName(code) {
  if (KEY_NAMES[code]) return KEY_NAMES[code];
  let m = /^(?:Key|Digit)(.)$/.exec(code);
  if (m) return m[1];
  m = /^(Shift|Control|Alt|Meta)(Left|Right)$/.exec(code);
  if (m) return `${m[2]} ${m[1] === 'Control' ? 'Ctrl' : m[1]}`;
  return code.replace(/([a-z])([A-Z0-9])/g, '$1 $2');
}
const keyNames = (button) => keyMap[button].map(keyName).join(', ');

let held = 0;          // from the keyboard
let tapped = 0;        // pressed since the last refreshes, held for TAP_REFRESHES
let tapLeft = 0;
const touches = new Map();  // pointer id -> mask
let remapping = null;  // the button waiting for its new key

function tap(mask) {
  tapped |= mask;
  tapLeft = TAP_REFRESHES;
}

// The game has the keyboard when nothing else on the page has the focus, or the screens have it:
// a focused button or link keeps Enter and Space for itself.
function gameHasKeys() {
  const at = document.activeElement;
  return !at || at === document.body || at === document.documentElement || at === canvas;
}
const typing = () => document.activeElement?.matches('input, textarea, select');

addEventListener('keydown', (e) => {
  if (remapping) {
    e.preventDefault();
    remap(remapping, e.code);
    return;
  }
  if (e.ctrlKey || e.metaKey || e.altKey || typing()) return;
  const button = buttonOfCode(e.code);
  if (button && gameHasKeys()) {
    e.preventDefault();
    if (!e.repeat) {
      held |= BUTTONS[button];
      tap(BUTTONS[button]);
    }
  } else if (PAGE_KEYS[e.code] && !e.repeat) {
    e.preventDefault();
    actions[PAGE_KEYS[e.code]]();
  } else if (e.code === 'Escape' && !$('help').hidden) {
    actions.help(false);
  } else if (e.code === 'Escape' && more.classList.contains('open')) {
    showMenu(false);
    canvas.focus();
  } else if (e.code === 'Escape' && !gameHasKeys()) {
    canvas.focus();
  }
  showHint(true);
});
addEventListener('keyup', (e) => {
  const button = buttonOfCode(e.code);
  if (button) held &= ~BUTTONS[button];
});
addEventListener('blur', () => { held = 0; });

// Gives `button` the key `code`: a key another button had is swapped, so that every button keeps
// one; the page's own keys and Escape (which keeps the old key) are not taken.
function remap(button, code) {
  remapping = null;
  let said = '';
  if (code === 'Escape') {
    said = `${button} keeps ${keyNames(button)}.`;
  } else if (PAGE_KEYS[code]) {
    said = `${keyName(code)} is the page's own key (${PAGE_KEYS[code]}); ${button} keeps ` +
           `${keyNames(button)}.`;
  } else {
    const other = buttonOfCode(code);
    const old = keyMap[button];
    if (other && other !== button) {
      const rest = keyMap[other].filter((c) => c !== code);
      keyMap[other] = rest.length ? rest : [old[0]];
      said = `${keyName(code)} was ${other}'s key: swapped, ${other} now has ${keyNames(other)}.`;
    }
    keyMap[button] = [code];
    saveKeyMap();
    said = `${button}: ${keyName(code)}. ${said}`;
  }
  $('remapped').textContent = said;
  showKeys();
}

// Gamepads are read only once one has shown up: asking for them sets the browser polling them.
let gamepads = false;
addEventListener('gamepadconnected', () => { gamepads = true; });
function gamepadMask() {
  if (!gamepads) return 0;
  let mask = 0;
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (const pad of pads) {
    if (!pad || !pad.connected) continue;
    for (const [index, name] of PAD_BUTTONS) {
      const b = pad.buttons[index];
      if (b && (b.pressed || b.value > 0.5)) mask |= BUTTONS[name];
    }
    const [x = 0, y = 0] = pad.axes;
    if (x < -0.5) mask |= BUTTONS.LEFT;
    if (x > 0.5) mask |= BUTTONS.RIGHT;
    if (y < -0.5) mask |= BUTTONS.UP;
    if (y > 0.5) mask |= BUTTONS.DOWN;
  }
  return mask;
}

// ---- Touch buttons: every finger counts, so two on the D-pad make a diagonal ---------------------
const touchParts = [$('dpad'), $('start'), $('face')];
const touchButtons = touchParts.flatMap((p) => (p.dataset.keys ? [p] : [...p.querySelectorAll('[data-keys]')]));
function touchAt(e) {
  const target = document.elementFromPoint(e.clientX, e.clientY);
  const button = target && target.closest('[data-keys]');
  const mask = button ? maskOf(button.dataset.keys) : 0;
  const before = touches.get(e.pointerId) || 0;
  touches.set(e.pointerId, mask);
  if (mask & ~before) tap(mask & ~before);
  showTouches();
}
function touchEnd(e) {
  touches.delete(e.pointerId);
  showTouches();
}
function touchMask() {
  let mask = 0;
  for (const m of touches.values()) mask |= m;
  return mask;
}
function showTouches() {
  const mask = touchMask();
  for (const b of touchButtons)
    b.classList.toggle('pressed', (maskOf(b.dataset.keys) & ~mask) === 0 && mask !== 0);
}
for (const part of touchParts) {
  part.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    part.setPointerCapture(e.pointerId);
    touchAt(e);
  });
  part.addEventListener('pointermove', (e) => { if (touches.has(e.pointerId)) touchAt(e); });
  part.addEventListener('pointerup', touchEnd);
  part.addEventListener('pointercancel', touchEnd);
  part.addEventListener('contextmenu', (e) => e.preventDefault());
}
// A touch button pressed from the keyboard (Enter or Space on it) is a tap.
for (const b of touchButtons)
  b.addEventListener('click', (e) => { if (e.detail === 0) tap(maskOf(b.dataset.keys)); });
function showTouchPanel() {
  if (!$('dpad').hidden) return;
  for (const part of touchParts) part.hidden = false;
  layout();
}

// ---- The clock of the round -------------------------------------------------------------------
function parseClock(text) {
  const m = /^(\d\d):(\d\d):(\d\d)$/.exec(text || '');
  if (!m || +m[1] > 23 || +m[2] > 59 || +m[3] > 59) return null;
  return [+m[1], +m[2], +m[3]];
}
const pad2 = (n) => String(n).padStart(2, '0');
const asked = new URLSearchParams(location.search).get('clock');
let clock = parseClock(asked);
if (asked !== null && !clock) status(`?clock= wants HH:MM:SS, not "${asked}"`);
if (!clock) {
  const now = new Date();
  clock = [now.getHours(), now.getMinutes(), now.getSeconds()];
}
const clockText = clock.map(pad2).join(':');
// The time of day on the game's clock at refresh `at`: the clock it powered on with, run on.
function timeAt(at) {
  const s = (clock[0] * 3600 + clock[1] * 60 + clock[2] + Math.floor(at / REFRESH_HZ)) % 86400;
  return [Math.floor(s / 3600), Math.floor(s / 60) % 60, s % 60].map(pad2).join(':');
}

// ---- Replaying a round ------------------------------------------------------------------------
// The page notes the keys of every refresh since power-on, as changes. A round begins when the
// game lays out its field (after START on the title page, and on the found-kitten picture): the
// round's link powers on at the same time of day and replays the keys up to there, as fast as it
// can, so that the game is where it was at that moment. The address bar holds the same link.
const MOST_REPLAYED = 5000000;   // refreshes a link may replay: about a day of play
const REPLAY_PER_FRAME = 3000;   // refreshes replayed in one animation frame
// The longest link the page writes: every browser and common server takes it. A round that
// needs more is given the time of day alone, which plays the first round of that second.
const MOST_LINK = 2000;
const changes = [];              // [refresh, keys], in order
let lastKeys = 0;
const replay = $('replay');

function encodeChanges(list) {
  const bytes = [];
  const varint = (n) => {
    for (; n >= 128; n = Math.floor(n / 128)) bytes.push((n % 128) | 128);
    bytes.push(n);
  };
  let at = 0;
  for (const [refresh, keys] of list) {
    varint(refresh - at);
    varint(keys);
    at = refresh;
  }
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
// The changes of a link, or null when it is not one this page wrote.
function decodeChanges(text) {
  let bytes;
  try {
    bytes = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  } catch {
    return null;
  }
  let i = 0;
  const varint = () => {
    let n = 0;
    for (let scale = 1; i < bytes.length && scale < 2 ** 35; scale *= 128) {
      const b = bytes.charCodeAt(i++);
      n += (b & 127) * scale;
      if (b < 128) return n;
    }
    return -1;
  };
  const list = [];
  for (let at = 0; i < bytes.length;) {
    const delta = varint(), keys = varint();
    if (delta < 0 || keys < 0 || keys > 0xFFF || (list.length && delta === 0)) return null;
    at += delta;
    if (at > MOST_REPLAYED) return null;
    list.push([at, keys]);
  }
  return list;
}

// Points the link and the address at the round that began at refresh `at` (0: the first).
function showRound(at) {
  const first = `?clock=${clockText}`;
  let query = first;
  if (at > 0) query = `${first}&keys=${encodeChanges(changes.filter(([r]) => r < at))}&to=${at}`;
  const long = query.length > MOST_LINK;
  if (long) query = first;
  replay.href = query;
  replay.title = long
    ? `This round took more key presses than a link of ${MOST_LINK} characters holds: the link ` +
      `plays the first round after the game started at ${clockText}`
    : `Plays this round again from its start: the game started at ${clockText}`;
  $('link-text').value = replay.href;
  try {
    history.replaceState(null, '', query + location.hash);
  } catch { /* a page from a file may not change its address */ }
}

// Notes the keys of refresh `refresh`.
function note(refresh, keys) {
  if (keys === lastKeys) return;
  changes.push([refresh, keys]);
  lastKeys = keys;
}

// What the address asks to replay: the changes and the refresh to replay to.
let replaying = null;
{
  const params = new URLSearchParams(location.search);
  if (params.has('keys') && parseClock(asked)) {
    const list = decodeChanges(params.get('keys'));
    const to = Number(params.get('to'));
    if (!list || !Number.isInteger(to) || to < 0 || to > MOST_REPLAYED) {
      status('The replay in the address is not one this page wrote; playing afresh');
    } else {
      replaying = { list, to, next: 0, keys: 0 };
    }
  }
}
function replayedKeys(refresh) {
  const r = replaying;
  while (r.next < r.list.length && r.list[r.next][0] <= refresh) r.keys = r.list[r.next++][1];
  return r.keys;
}

// ---- Showing the screens ------------------------------------------------------------------------
let game = null;
let { side: sideBySide, scale: shownScale } = window.pwoLayout.shown;
// Lays the page out again (index.html does it first, before the first paint) and puts the screens
// back on a canvas that changed its shape.
function layout() {
  const shown = window.pwoLayout.layout();
  sideBySide = shown.side;
  shownScale = shown.scale;
  if (shown.changed && game) present(3);
}
addEventListener('resize', layout);

function screenImage(lower) {
  const at = game._pwo_pixels(lower);
  return new ImageData(new Uint8ClampedArray(game.HEAPU8.buffer, at, WIDTH * HEIGHT * 4),
                       WIDTH, HEIGHT);
}
// Puts the screens named by `which` (bit 0 upper, bit 1 lower) on the canvas.
function present(which) {
  if (which & 1) context.putImageData(screenImage(0), 0, 0);
  if (which & 2) {
    context.putImageData(screenImage(1), sideBySide ? WIDTH + GAP : 0, sideBySide ? 0 : HEIGHT);
  }
}

// ---- What a screen reader hears -------------------------------------------------------------
// Each announcement is a new paragraph of the live region, so the same words twice are heard
// twice; the region keeps the last few.
function announce(text) {
  const said = $('said');
  const p = document.createElement('p');
  p.textContent = text;
  said.append(p);
  while (said.childElementCount > 3) said.firstElementChild.remove();
  if (!rounds) canvas.setAttribute('aria-label', `The game's two screens. ${text}`);
}

let firstFrame = true;
let rounds = 0;
const liveKeys = () => held | tapped | touchMask() | gamepadMask();
// Runs `count` refreshes with the keys `keysAt` gives for each.
function runRefreshes(count, keysAt = liveKeys) {
  for (let i = 0; i < count; ++i) {
    const refresh = game._pwo_refreshes();
    const keys = keysAt(refresh);
    note(refresh, keys);
    game._pwo_run_frame(keys);
    if (tapLeft > 0 && --tapLeft === 0) tapped = 0;
    const said = game._pwo_said();
    const words = said ? game.UTF8ToString(said) : '';
    if (replaying) replaying.said = words;  // what the replay's last refresh says is kept for its end
    else if (words) announce(words);
    if (game._pwo_rounds() !== rounds) {
      rounds = game._pwo_rounds();
      if (rounds > 1) showRound(refresh + 1);
      if (rounds === 1) canvas.setAttribute('aria-label', "The game's two screens: the field above, the message below");
    }
  }
  present(game._pwo_compose());
  if (firstFrame) {
    firstFrame = false;
    performance.mark('first-frame');
  }
}

// ---- Pacing: the device's rate by the page's own clock, whatever the display's -----------------
let paused = false;
let base = null;  // the time of the first refresh of this run (after a start, pause or hide)
let run = 0;      // refreshes since `base`
let intervals = [];  // the display's last few frame intervals
let lastTime = null;
document.addEventListener('visibilitychange', () => { base = null; });
// The refreshes one animation frame may run: what the display's frame interval holds (the
// shortest of the last few, so a stall does not count), at least MOST_PER_FRAME.
function mostThisFrame(time) {
  if (lastTime !== null) intervals = [...intervals.slice(-3), time - lastTime];
  lastTime = time;
  const interval = intervals.length ? Math.min(...intervals) : 0;
  return Math.min(MOST_BEHIND, Math.max(MOST_PER_FRAME, Math.ceil(interval / REFRESH_MS)));
}
function frame(time) {
  if (paused) {
    base = lastTime = null;
    return;
  }
  requestAnimationFrame(frame);
  if (!game || document.hidden) {
    base = lastTime = null;
    return;
  }
  if (replaying) {
    const left = replaying.to - game._pwo_refreshes();
    if (left > 0) {
      status(`Replaying the round: ${left} refreshes to go`);
      runRefreshes(Math.min(left, REPLAY_PER_FRAME), replayedKeys);
      return;
    }
    announce(`A replay of the round at ${timeAt(replaying.to)}.`);
    if (replaying.said) announce(replaying.said);
    replaying = null;
    status('');
    showRound(game._pwo_refreshes());
  }
  const most = mostThisFrame(time);
  if (base === null) {
    base = time;
    run = 0;
  }
  let due = Math.floor((time - base) / REFRESH_MS) + 1;
  if (due - run > MOST_BEHIND) {
    // Fell far behind: the time beyond MOST_BEHIND refreshes is let go.
    base = time - (run + MOST_BEHIND - 1) * REFRESH_MS;
    due = run + MOST_BEHIND;
  }
  const count = Math.min(due - run, most);
  if (count <= 0) return;
  run += count;
  runRefreshes(count);
}

// ---- Page actions -----------------------------------------------------------------------------
const actions = {
  pause() {
    paused = !paused;
    $('paused').hidden = !paused;
    $('pause').textContent = paused ? 'Go on' : 'Pause';
    // Nothing runs while paused, not even the animation frames.
    if (!paused) requestAnimationFrame(frame);
  },
  // The help over the screens, with the focus; closed, the keys go back to the game.
  help(open = $('help').hidden) {
    const help = $('help');
    help.hidden = !open;
    $('help-button').setAttribute('aria-expanded', String(open));
    if (open) help.focus({ preventScroll: true });
    else canvas.focus({ preventScroll: true });
  },
  picture() {
    if (!game) return;
    const both = document.createElement('canvas');
    both.width = WIDTH;
    both.height = 2 * HEIGHT;
    const c = both.getContext('2d');
    c.putImageData(screenImage(0), 0, 0);
    c.putImageData(screenImage(1), 0, HEIGHT);
    both.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = `plinthwaveorchid-${game._pwo_refreshes()}.png`;
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  },
  fullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => status('Full screen was refused'));
  },
  async copy() {
    const text = replay.href;
    try {
      await navigator.clipboard.writeText(text);
      status('Link copied');
    } catch {
      // No clipboard for this page: the link selected, for the player to copy.
      const field = $('link-text');
      field.value = text;
      field.hidden = false;
      field.focus();
      field.select();
      status('Copy the selected link (Ctrl+C)');
    }
  },
};
// The bar folded into a menu (on a narrow view): the Menu button opens it with the focus on its
// first button; a press in it, Escape, a touch elsewhere or the focus leaving it closes it.
const more = $('more');
function showMenu(open) {
  more.classList.toggle('open', open);
  $('menu').setAttribute('aria-expanded', String(open));
  if (open) more.querySelector('button:not([hidden])').focus({ preventScroll: true });
}
$('menu').addEventListener('click', () => showMenu(!more.classList.contains('open')));
more.addEventListener('focusout', (e) => { if (!$('bar').contains(e.relatedTarget)) showMenu(false); });
addEventListener('pointerdown', (e) => {
  if (!$('bar').contains(e.target)) showMenu(false);
  if (!$('help').hidden && !$('help').contains(e.target) && e.target !== $('help-button')) actions.help(false);
});
// A button clicked with a pointer gives the keys back to the game; one pressed from the keyboard
// keeps the focus, so that Tab goes on from there (in the menu, closed, the Menu button has it).
function onPress(id, action) {
  $(id).addEventListener('click', (e) => {
    const inMenu = more.classList.contains('open');
    showMenu(false);
    action();
    if (document.activeElement !== e.currentTarget) return;
    if (e.detail > 0) canvas.focus({ preventScroll: true });
    else if (inMenu) $('menu').focus({ preventScroll: true });
  });
}
onPress('pause', actions.pause);
onPress('picture', actions.picture);
onPress('fullscreen', actions.fullscreen);
onPress('copy', actions.copy);
$('help-button').addEventListener('click', () => {
  showMenu(false);
  actions.help();
});
$('help-close').addEventListener('click', () => actions.help(false));
$('paused').addEventListener('click', actions.pause);
document.addEventListener('fullscreenchange', () => {
  $('fullscreen').textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  layout();
});
canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
$('reset-keys').addEventListener('click', () => {
  keyMap = structuredClone(DEFAULT_KEYS);
  saveKeyMap();
  $('remapped').textContent = 'The default keys are back.';
  showKeys();
});

// The help table: one row per DS button, built once; its cells follow the keys, so a focused
// Change button keeps the focus.
const keyRows = Object.keys(BUTTONS).map((b) => {
  const tr = document.createElement('tr');
  tr.innerHTML = '<td></td><td></td><td><button type="button">Change</button></td>';
  tr.cells[0].textContent = b;
  const change = tr.querySelector('button');
  change.setAttribute('aria-label', `Change the key of ${b}`);
  change.addEventListener('click', () => {
    remapping = b;
    $('remapped').textContent = '';
    showKeys();
  });
  return tr;
});
$('keys').replaceChildren(...keyRows);
function showKeys() {
  for (const tr of keyRows) {
    const b = tr.cells[0].textContent;
    tr.cells[1].textContent = remapping === b ? 'press a key (Escape keeps it)' : keyNames(b);
  }
  showHint(false);
}

// The line under the screens that says what to press, on a device with a keyboard.
// index.html holds it with the default keys, and shows it where there is a keyboard.
function showHint(keyboardSeen) {
  const hint = $('hint');
  const arrows = ['UP', 'DOWN', 'LEFT', 'RIGHT'].every((b) => keyMap[b].includes(DEFAULT_KEYS[b][0]));
  const move = arrows ? 'arrows move'
                      : `${['UP', 'LEFT', 'DOWN', 'RIGHT'].map((b) => keyName(keyMap[b][0])).join(' ')} move`;
  const text = `${keyNames('START')}: START · ${move} · H: help`;
  const again = hint.hidden ? keyboardSeen : text !== hint.textContent;
  hint.textContent = text;
  if (keyboardSeen) hint.hidden = false;
  if (again) layout();  // a line more under the screens, or one of another length
}
showKeys();

// ---- Start ------------------------------------------------------------------------------------
const failed = (text) => {
  window.pwoFail(text);
  status('');
};
addEventListener('touchstart', showTouchPanel, { passive: true });
if (!replaying) showRound(0);
requestAnimationFrame(frame);

// ---- Offline, and a new build -----------------------------------------------------------------
// The service worker of the page of separate files (not of the page in one file), registered once
// the game has started, so that it keeps what the page has just loaded. A worker that takes over
// from another brings a new build, which the page offers to load.
function keepOffline() {
  if (!location.protocol.startsWith('http') || !('serviceWorker' in navigator) ||
      !document.querySelector('link[rel="manifest"]')) return;
  const workers = navigator.serviceWorker;
  let controlled = workers.controller !== null;
  workers.addEventListener('controllerchange', () => {
    if (controlled) showNewVersion();
    controlled = true;
  });
  workers.register('sw.js').catch(() => { /* plays on without working offline */ });
}
function showNewVersion() {
  if ($('new-version')) return;
  const notice = document.createElement('p');
  notice.id = 'new-version';
  notice.setAttribute('role', 'status');
  notice.textContent = 'A new version is ready. ';
  const load = document.createElement('button');
  load.type = 'button';
  load.textContent = 'Load it';
  load.addEventListener('click', () => location.reload());
  notice.append(load);
  document.body.append(notice);
}
if (!$('failure').hidden) {
  // The sentence is already there: the game cannot start here.
} else if (typeof createPlinthwaveorchid !== 'function') {
  failed('The game did not arrive: the page loaded, but not the game\'s own script. ' +
         'Loading the page again may help.');
} else {
  // The power-on in a task of its own: the module's start and the device's make no one long task
  // that holds up the page.
  createPlinthwaveorchid({ printErr: () => {} }).then((module) => setTimeout(() => {
    game = module;
    game._pwo_power_on(...clock);
    window.plinthwaveorchid = { refreshes: () => game._pwo_refreshes(), clock: clockText,
                                scale: () => shownScale };
    keepOffline();
  }), () => {
    failed('The game could not start: its WebAssembly file did not load or would not run in ' +
           'this browser. Loading the page again may help; if it does not, try ' +
           '<a href="plinthwaveorchid-offline.html">the page in one file</a>.');
  });
}
