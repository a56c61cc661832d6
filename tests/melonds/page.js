// The page the runner drives (runner.mjs): the core's module alone, with its time, its frames
// and its pictures in the runner's hands. Nothing of this runs on its own timer.
'use strict';
(() => {
  const FRAME_MS = 1000 / 59.8261; // one refresh of the DS display
  const params = new URLSearchParams(location.search);
  const start = Date.parse(params.get('start')); // the time of day at power-on, UTC

  // Time: a fixed start that moves on by one refresh with each frame run, which the core's
  // real-time clock reads.
  let frame = 0;
  const RealDate = Date;
  const now = () => Math.round(start + frame * FRAME_MS);
  class FixedDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(now());
      else super(...args);
    }
    static now() { return now(); }
  }
  window.Date = FixedDate;
  performance.now = () => frame * FRAME_MS;

  // Frames: requestAnimationFrame only queues; __run(n) runs n of them, one emulated frame each.
  let queued = [];
  window.requestAnimationFrame = (callback) => queued.push(callback);
  window.cancelAnimationFrame = () => {};

  // Pictures: the core uploads both screens as one 256 x 384 texture a frame.
  let picture = null;
  const upload = WebGL2RenderingContext.prototype.texSubImage2D;
  WebGL2RenderingContext.prototype.texSubImage2D = function (...args) {
    const [, , , , width, height, format, type, pixels, offset] = args;
    if (width === 256 && height === 384 && ArrayBuffer.isView(pixels)) {
      if (format !== this.RGBA || type !== this.UNSIGNED_BYTE) throw new Error('the screens came in another format');
      const from = pixels.byteOffset + (offset || 0) * pixels.BYTES_PER_ELEMENT;
      picture = { data: new Uint8Array(pixels.buffer.slice(from, from + 256 * 384 * 4)) };
    }
    return upload.apply(this, args);
  };

  // The DS main RAM (4 MiB, mirrored up to 0x02800000) in the core's memory, found once.
  const RAM_SIZE = 4 << 20;
  let watched = null, ramAt = -1;
  const mainRam = () => {
    if (ramAt >= 0 || !watched) return ramAt;
    const h = window.Module.HEAPU8;
    const same = (at, bytes) => bytes.every((b, k) => h[at + k] === b);
    for (let at = h.indexOf(watched.arm9[0]); at >= 0; at = h.indexOf(watched.arm9[0], at + 1)) {
      if (same(at, watched.arm9) && at + RAM_SIZE <= h.length && same(at + 0x3FFE00, watched.header)) {
        ramAt = at;
        break;
      }
    }
    return ramAt;
  };
  const word = (address) => {
    const at = mainRam();
    if (at < 0) return 0;
    const h = window.Module.HEAPU8, o = at + address - 0x02000000;
    return (h[o] | h[o + 1] << 8 | h[o + 2] << 16 | h[o + 3] << 24) >>> 0;
  };
  // FNV-1a over the 15-bit colours of one screen's pixels (rows `top` to `top` + 191), each
  // channel's top five bits, as the host's trace makes it.
  const digest = (top) => {
    if (!picture) return '00000000';
    const d = picture.data;
    let h = 2166136261;
    for (let i = top * 256 * 4, end = (top + 192) * 256 * 4; i < end; i += 4)
      h = Math.imul(h ^ (d[i] >> 3 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3) << 10), 16777619);
    return (h >>> 0).toString(16).padStart(8, '0');
  };

  // One frame of the core: its main loop's callback, with `held` pressed. The callback may
  // suspend itself to wait for something asynchronous; the frame is over when the core has
  // counted a frame more and the main loop has asked for its next call, which may take turns of
  // the event loop (a bounded number). The main loop may also ask again without having run the
  // core (its scheduler passes a call now and then, more often on a busy machine): that call is
  // made again at once, with the same keys and the same time, as a browser's next animation
  // frame would.
  const runFrame = async (held) => {
    const m = window.Module;
    for (let id = 0; id < 12; ++id) m._simulate_input(0, id, held.includes(id) ? 1 : 0);
    if (queued.length === 0) throw new Error(`the core asked for no frame ${frame}`);
    const before = m._get_current_frame_count();
    for (let turns = 0; queued.length === 0 || m._get_current_frame_count() === before; ++turns) {
      if (turns === 10000) throw new Error(`frame ${frame} did not end`);
      if (queued.length > 0 && m._get_current_frame_count() === before) {
        const due = queued;
        queued = [];
        for (const callback of due) callback(frame * FRAME_MS);
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const ran = m._get_current_frame_count() - before;
    if (ran !== 1) throw new Error(`frame ${frame} ran ${ran} core frames`);
    ++frame;
    // What the page would run between two animation frames runs here, wherever a batch of
    // frames ends: a frame always follows a turn of the event loop.
    await new Promise((resolve) => setTimeout(resolve, 0));
  };

  const log = [];
  const canvas = document.getElementById('screen');
  const options = params.get('options');
  window.Module = {
    canvas,
    parent: document.body,
    noInitialRun: true,
    print: (t) => log.push(t),
    printErr: (t) => log.push(t),
    locateFile: (path) => path,
    callbacks: {
      // Where the core reads its options: written before it does.
      setupCoreSettingFile: (path) => {
        const dir = path.slice(0, path.lastIndexOf('/'));
        window.Module.FS.mkdirTree(dir);
        window.Module.FS.writeFile(path, options);
      },
    },
  };

  window.__judge = {
    log,
    async boot(rom, config) {
      await new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'melonds_libretro.js';
        script.onload = resolve;
        script.onerror = () => reject(new Error('the core module did not load'));
        document.head.append(script);
      });
      const module = await window.EJS_Runtime(window.Module);
      window.Module = module;
      module.FS.mkdirTree('/home/web_user/retroarch/userdata');
      module.FS.writeFile('/home/web_user/retroarch/userdata/retroarch.cfg', config);
      module.FS.writeFile('/game.nds', new Uint8Array(rom));
      module.callMain(['-v', '/game.nds']);
    },
    // Where the DS main RAM lies in the core's memory: the copy of the ARM9 program's first
    // bytes whose 0x027FFE00 holds the cartridge's header, as the core's direct boot leaves it.
    watch(arm9, header, frontBuffer) {
      watched = { arm9, header, frontBuffer };
    },
    // Runs a refresh for each entry of `pads` (the core's joypad ids held); a trace line each.
    // The core's frame runs from line 0 to the end of the vertical blank: it takes the keys in
    // at its start (the host takes them in at line 262 of the refresh before, one line earlier),
    // uploads the screens of lines 0 to 191, and the RAM is read at its end. The page a refresh
    // shows is the one the game had set by its start: what frontBuffer held after the frame
    // before (the game flips in the vertical blank).
    async runEach(pads) {
      const lines = [];
      for (const held of pads) {
        const shown = word(watched.frontBuffer);
        await runFrame(held);
        lines.push(`${frame - 1} ${shown.toString(16)} ${digest(0)} ${digest(192)}`);
      }
      return lines;
    },
    read(address, size) {
      const at = mainRam();
      const offset = address >= 0x02000000 && address + size <= 0x02800000 ? (address - 0x02000000) % RAM_SIZE : -1;
      if (at < 0 || offset < 0 || offset + size > RAM_SIZE) throw new Error(`no DS main RAM at 0x${address.toString(16)}`);
      return Array.from(window.Module.HEAPU8.subarray(at + offset, at + offset + size),
                        (b) => b.toString(16).padStart(2, '0')).join('');
    },
    // Both screens as RGB bytes, base64.
    rgb() {
      const d = picture.data, out = new Uint8Array(256 * 384 * 3);
      for (let i = 0; i < 256 * 384; ++i) out.set(d.subarray(i * 4, i * 4 + 3), i * 3);
      let text = '';
      for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode(...out.subarray(i, i + 0x8000));
      return btoa(text);
    },
  };
})();
