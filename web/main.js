// The page's front end: runs the game's module one refresh at a time at the device's own rate,
// feeds it the keyboard, gamepads and touch buttons, and shows its two screens on a canvas.
const REFRESH_HZ = 59.8261;
const REFRESH_MS = 1000 / REFRESH_HZ;
// After a stall (a busy machine, a debugger) the page catches up at most this many refreshes,
// and runs at most two in one animation frame, so that the game never races.
const MOST_BEHIND = 8;
const MOST_PER_FRAME = 2;
const WIDTH = 256, HEIGHT = 192;

const BUTTONS = { A: 1, B: 2, SELECT: 4, START: 8, RIGHT: 16, LEFT: 32, UP: 64, DOWN: 128,
                  R: 256, L: 512, X: 1024, Y: 2048 };
// The desktop's default keys.
const DEFAULT_KEYS = { A: ['KeyX'], B: ['KeyZ'], SELECT: ['ShiftRight'], START: ['Enter'],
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

function maskOf(names) {
  return names.split(' ').reduce((m, n) => m | (BUTTONS[n] || 0), 0);
}

// ---- Keys -----------------------------------------------------------------------------------
function loadKeyMap() {
  try {
    const stored = JSON.parse(localStorage.getItem(STORED_KEYS) || 'null');
    if (stored && Object.keys(BUTTONS).every((b) => Array.isArray(stored[b]))) return stored;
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

let held = 0;          // from the keyboard
let tapped = 0;        // pressed since the last refreshes, held for TAP_REFRESHES
let tapLeft = 0;
const touches = new Map();  // pointer id -> mask
let remapping = null;  // the button waiting for its new key

function tap(mask) {
  tapped |= mask;
  tapLeft = TAP_REFRESHES;
}

addEventListener('keydown', (e) => {
  if (remapping) {
    e.preventDefault();
    if (e.code !== 'Escape' && !PAGE_KEYS[e.code]) {
      for (const b of Object.keys(keyMap)) keyMap[b] = keyMap[b].filter((c) => c !== e.code);
      keyMap[remapping] = [e.code];
      saveKeyMap();
    }
    remapping = null;
    showKeys();
    return;
  }
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  const button = buttonOfCode(e.code);
  if (button) {
    e.preventDefault();
    if (!e.repeat) {
      held |= BUTTONS[button];
      tap(BUTTONS[button]);
    }
  } else if (PAGE_KEYS[e.code] && !e.repeat) {
    e.preventDefault();
    actions[PAGE_KEYS[e.code]]();
  }
});
addEventListener('keyup', (e) => {
  const button = buttonOfCode(e.code);
  if (button) held &= ~BUTTONS[button];
});
addEventListener('blur', () => { held = 0; });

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
const touchPanel = $('touch');
function touchAt(e) {
  const target = document.elementFromPoint(e.clientX, e.clientY);
  const button = target && target.closest('#touch [data-keys]');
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
  for (const b of touchPanel.querySelectorAll('[data-keys]'))
    b.classList.toggle('pressed', (maskOf(b.dataset.keys) & ~mask) === 0 && mask !== 0);
}
touchPanel.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  touchPanel.setPointerCapture(e.pointerId);
  touchAt(e);
});
touchPanel.addEventListener('pointermove', (e) => { if (touches.has(e.pointerId)) touchAt(e); });
touchPanel.addEventListener('pointerup', touchEnd);
touchPanel.addEventListener('pointercancel', touchEnd);
touchPanel.addEventListener('contextmenu', (e) => e.preventDefault());
function showTouchPanel() {
  if (!touchPanel.hidden) return;
  touchPanel.hidden = false;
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
if (asked !== null && !clock) $('status').textContent = `?clock= wants HH:MM:SS, not "${asked}"`;
if (!clock) {
  const now = new Date();
  clock = [now.getHours(), now.getMinutes(), now.getSeconds()];
}
const clockText = clock.map(pad2).join(':');

// ---- Replaying a round ------------------------------------------------------------------------
// The page notes the keys of every refresh since power-on, as changes. A round begins when START
// is let go (on the title page, and on the found-kitten picture, where it lays out the next
// round): the page's link powers on at the same time of day and replays the keys up to there,
// as fast as it can, so that the game is where it was at that moment.
const MOST_REPLAYED = 5000000;   // refreshes a link may replay: about a day of play
const REPLAY_PER_FRAME = 3000;   // refreshes replayed in one animation frame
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

function showReplayLink(upTo) {
  replay.href = upTo === 0 ? `?clock=${clockText}`
                           : `?clock=${clockText}&keys=${encodeChanges(changes)}&to=${upTo}`;
  replay.title = `Plays this round again: the field laid out after the game started at ${clockText}`;
}
showReplayLink(0);

// Notes the keys of refresh `refresh`.
function note(refresh, keys) {
  if (keys === lastKeys) return;
  const startLetGo = (lastKeys & BUTTONS.START) && !(keys & BUTTONS.START);
  if (startLetGo) showReplayLink(refresh);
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
      $('status').textContent = 'The replay in the address is not one this page wrote; playing afresh';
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
let sideBySide = false;
function layout() {
  const bar = $('bar').offsetHeight + (touchPanel.hidden ? 0 : touchPanel.offsetHeight);
  const w = document.documentElement.clientWidth - 16;
  const h = innerHeight - bar - 40;
  const stacked = Math.floor(Math.min(w / WIDTH, h / (2 * HEIGHT)));
  const side = Math.floor(Math.min(w / (2 * WIDTH), h / HEIGHT));
  const wasSide = sideBySide;
  sideBySide = side > stacked;
  const cw = sideBySide ? 2 * WIDTH : WIDTH, ch = sideBySide ? HEIGHT : 2 * HEIGHT;
  if (canvas.width !== cw || canvas.height !== ch || wasSide !== sideBySide) {
    canvas.width = cw;
    canvas.height = ch;
    if (game) present(3);
  }
  // Whole device pixels per pixel of the screens: crisp on a high-density display too.
  const dpr = devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(w * dpr / cw, h * dpr / ch))) / dpr;
  canvas.style.width = `${cw * scale}px`;
  canvas.style.height = `${ch * scale}px`;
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
  if (which & 2) context.putImageData(screenImage(1), sideBySide ? WIDTH : 0, sideBySide ? 0 : HEIGHT);
}

let firstFrame = true;
const liveKeys = () => held | tapped | touchMask() | gamepadMask();
// Runs `count` refreshes with the keys `keysAt` gives for each.
function runRefreshes(count, keysAt = liveKeys) {
  for (let i = 0; i < count; ++i) {
    const refresh = game._pwo_refreshes();
    const keys = keysAt(refresh);
    note(refresh, keys);
    game._pwo_run_frame(keys);
    if (tapLeft > 0 && --tapLeft === 0) tapped = 0;
    const said = game._pwo_description();
    if (said) $('said').textContent = game.UTF8ToString(said);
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
document.addEventListener('visibilitychange', () => { base = null; });
function frame(time) {
  if (paused) {
    base = null;
    return;
  }
  requestAnimationFrame(frame);
  if (!game || document.hidden) {
    base = null;
    return;
  }
  if (replaying) {
    const left = replaying.to - game._pwo_refreshes();
    if (left > 0) {
      $('status').textContent = `Replaying the round: ${left} refreshes to go`;
      runRefreshes(Math.min(left, REPLAY_PER_FRAME), replayedKeys);
      return;
    }
    replaying = null;
    $('status').textContent = '';
  }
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
  const count = Math.min(due - run, MOST_PER_FRAME);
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
  help() {
    const help = $('help');
    help.hidden = !help.hidden;
    $('help-button').setAttribute('aria-expanded', String(!help.hidden));
    layout();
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
};
$('pause').addEventListener('click', actions.pause);
$('help-button').addEventListener('click', actions.help);
$('picture').addEventListener('click', actions.picture);
$('reset-keys').addEventListener('click', () => {
  keyMap = structuredClone(DEFAULT_KEYS);
  saveKeyMap();
  showKeys();
});

function showKeys() {
  const rows = Object.keys(BUTTONS).map((b) => {
    const tr = document.createElement('tr');
    const keys = remapping === b ? 'press a key (Escape keeps it)' : keyMap[b].join(', ') || '—';
    tr.innerHTML = '<td></td><td></td><td><button type="button">Change</button></td>';
    tr.cells[0].textContent = b;
    tr.cells[1].textContent = keys;
    tr.querySelector('button').addEventListener('click', () => {
      remapping = b;
      showKeys();
    });
    return tr;
  });
  $('keys').replaceChildren(...rows);
}
showKeys();

// ---- Start ------------------------------------------------------------------------------------
if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) showTouchPanel();
addEventListener('touchstart', showTouchPanel, { passive: true });
layout();
requestAnimationFrame(frame);
createPlinthwaveorchid().then((module) => {
  game = module;
  game._pwo_power_on(...clock);
  window.plinthwaveorchid = { refreshes: () => game._pwo_refreshes(), clock: clockText };
}, (error) => {
  $('status').textContent = `The game could not start: ${error}`;
});
