// The page's half of the web display: the canvas, the page's input and the waits that hand the
// page back to the browser. Linked into the module with --js-library; the C++ half is
// web_display.cpp. The page's own script (web/page.js) hears of the show through the Module's
// on... calls and presses keys through Module.pressKey.
mergeInto(LibraryManager.library, {
  $velloranPage: {
    canvas: null, context: null, input: [], wake: null, ended: false, boxOpen: false,
    kinds: null,       // the C++ half's kinds of input event
    frameMs: 16,       // the least time between two pictures on the canvas
    pending: null,     // what waits for the canvas: {rgba, width, rects: [[left, top, right, bottom]]}
    lastSent: -1e9,    // when the canvas had its last picture (performance.now())
    sendTimer: null,
    onSent: null,      // told once the pending rows are on the canvas
    // Pictures sent to the canvas, the pixels they changed and the passes run by the last one
    // (from the first box's answer), for the page's benchmark and tests.
    sent: {pictures: 0, pixels: 0, passes: 0},
  },

  velloran_page_open__deps: ['$velloranPage', '$velloranPageSend'],
  velloran_page_open: function (width, height, frameMs, keyDown, keyUp, buttonDown, buttonUp) {
    const page = velloranPage;
    page.frameMs = frameMs;
    const canvas = document.getElementById('screen');
    canvas.width = width;
    canvas.height = height;
    page.canvas = canvas;
    page.context = canvas.getContext('2d', {alpha: false});
    page.kinds = {keyDown, keyUp, buttonDown, buttonUp};
    Module.canvasSent = page.sent;

    const push = (event) => {
      page.input.push(event);
      if (page.wake) {
        const wake = page.wake;
        page.wake = null;
        wake();
      }
    };
    // A key pressed and let go, for the page's controls and the canvas's taps.
    const pressKey = (key, code) => {
      if (page.ended) return;
      push({kind: keyDown, key, code});
      push({kind: keyUp, key, code});
    };
    Module.pressKey = pressKey;

    // Reload, full screen, the browser's tools and its Ctrl and Meta shortcuts stay the
    // browser's; every other key (Ctrl alone too, as on the desktop) is the show's, and does
    // nothing else on the page (no scrolling on Space, no menu on Alt).
    const browserKeeps = (e) => (e.ctrlKey && e.key !== 'Control') ||
                                (e.metaKey && e.key !== 'Meta') ||
                                e.key === 'F5' || e.key === 'F11' || e.key === 'F12';
    const onKey = (down) => (e) => {
      if (page.ended || browserKeeps(e)) return;
      e.preventDefault();
      push({kind: down ? keyDown : keyUp, key: e.key, code: e.code, repeat: e.repeat,
            alt: e.altKey});
    };
    window.addEventListener('keydown', onKey(true));
    window.addEventListener('keyup', onKey(false));

    // The pointer on the picture. While a box is open it is the box's mouse, in screen pixels
    // whatever size the canvas is shown at. Otherwise a tap or a click is a key press (the next
    // screen), and a long press is ESC; a press that wanders off is neither.
    const kLongPressMs = 600;
    const kWanderPx = 24;
    let press = null;
    const button = (kind, e) => {
      const r = canvas.getBoundingClientRect();
      push({kind, x: Math.floor((e.clientX - r.left) * width / r.width),
            y: Math.floor((e.clientY - r.top) * height / r.height)});
    };
    const forget = () => {
      if (press && press.timer !== null) clearTimeout(press.timer);
      press = null;
    };
    canvas.addEventListener('pointerdown', (e) => {
      if (page.ended || !e.isPrimary || e.button !== 0) return;
      forget();
      canvas.setPointerCapture(e.pointerId);
      if (page.boxOpen) {
        press = {box: true, timer: null};
        button(buttonDown, e);
        return;
      }
      press = {box: false, x: e.clientX, y: e.clientY, timer: null};
      press.timer = setTimeout(() => {
        press = null;
        pressKey('Escape', 'Escape');
      }, kLongPressMs);
    });
    canvas.addEventListener('pointermove', (e) => {
      if (press && !press.box && Math.hypot(e.clientX - press.x, e.clientY - press.y) > kWanderPx)
        forget();
    });
    canvas.addEventListener('pointerup', (e) => {
      if (!press || !e.isPrimary) return;
      if (press.box) button(buttonUp, e);
      else pressKey(' ', 'Space');
      forget();
    });
    canvas.addEventListener('pointercancel', forget);
    // Nor a click after a touch: the show may have ended under the finger, and the page's
    // buttons are there now. Only the touch's start can say so for certain: its end cannot be
    // cancelled once the finger has moved.
    canvas.addEventListener('touchstart', (e) => {
      if (e.cancelable) e.preventDefault();
    }, {passive: false});
    // No menu, no picture to save, on a long press.
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  },

  // The waiting rows to the canvas.
  $velloranPageSend__deps: ['$velloranPage'],
  $velloranPageSend: function () {
    const page = velloranPage;
    page.sendTimer = null;
    const rgba = page.pending.rgba, width = page.pending.width, rects = page.pending.rects;
    page.pending = null;
    for (const rect of rects) {
      const left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
      const rows = new Uint8ClampedArray(HEAPU8.buffer, rgba + top * width * 4,
                                         (bottom - top) * width * 4);
      page.context.putImageData(new ImageData(rows, width, bottom - top), 0, top,
                                left, 0, right - left, bottom - top);
      page.sent.pixels += (right - left) * (bottom - top);
    }
    page.lastSent = performance.now();
    page.sent.pictures += 1;
    if (page.onSent) {
      const told = page.onSent;
      page.onSent = null;
      told();
    }
  },

  $velloranPageMsUntilFree__deps: ['$velloranPage'],
  $velloranPageMsUntilFree: function () {
    const page = velloranPage;
    return Math.max(0, Math.ceil(page.lastSent + page.frameMs - performance.now()));
  },

  // `count` rectangles (left, top, right, bottom: four ints each, at `rects`) of `rgba` (width
  // pixels a row, the canvas's byte order) changed after `passes` passes: the canvas gets them
  // now, or once frameMs have passed since its last picture, together with what changes
  // meanwhile. `rgba` keeps the pixels until then.
  velloran_page_present__deps: ['$velloranPage', '$velloranPageSend', '$velloranPageMsUntilFree'],
  velloran_page_present: function (rgba, width, rects, count, passes) {
    const page = velloranPage;
    page.sent.passes = passes;
    if (!page.pending) page.pending = {rgba, width, rects: []};
    for (let i = 0, at = rects >> 2; i < count; ++i, at += 4)
      page.pending.rects.push([HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]]);
    if (page.sendTimer !== null) return;
    const wait = velloranPageMsUntilFree();
    if (wait === 0) velloranPageSend();
    else page.sendTimer = setTimeout(velloranPageSend, wait);
  },

  // Milliseconds until a picture presented goes to the canvas at once (0: now).
  velloran_page_ms_until_frame__deps: ['$velloranPageMsUntilFree'],
  velloran_page_ms_until_frame: function () {
    return velloranPageMsUntilFree();
  },

  // The oldest input event into `fields` (kind, repeat, alt, x, y) and its key's names;
  // 0 when there is none.
  velloran_page_next_input__deps: ['$velloranPage'],
  velloran_page_next_input: function (fields, key, keySize, code, codeSize) {
    const e = velloranPage.input.shift();
    if (!e) return 0;
    const at = fields >> 2;
    HEAP32[at] = e.kind;
    HEAP32[at + 1] = e.repeat ? 1 : 0;
    HEAP32[at + 2] = e.alt ? 1 : 0;
    HEAP32[at + 3] = e.x || 0;
    HEAP32[at + 4] = e.y || 0;
    stringToUTF8(e.key || '', key, keySize);
    stringToUTF8(e.code || '', code, codeSize);
    return 1;
  },

  // Gives the page back to the browser until input arrives or `ms` have passed (below 0: until
  // input).
  velloran_page_wait__deps: ['$velloranPage'],
  velloran_page_wait: function (ms) {
    Asyncify.handleSleep((wakeUp) => {
      const page = velloranPage;
      if (page.input.length) {
        setTimeout(wakeUp, 0);
        return;
      }
      let timer = null;
      page.wake = () => {
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      if (ms >= 0) {
        timer = setTimeout(() => {
          page.wake = null;
          wakeUp();
        }, ms);
      }
    });
  },

  // Gives the page back to the browser until its next display frame, input or not.
  velloran_page_next_frame: function () {
    Asyncify.handleSleep((wakeUp) => requestAnimationFrame(() => wakeUp()));
  },

  velloran_page_sleep: function (ms) {
    Asyncify.handleSleep((wakeUp) => setTimeout(wakeUp, ms));
  },

  velloran_page_cursor__deps: ['$velloranPage'],
  velloran_page_cursor: function (shown) {
    velloranPage.canvas.style.cursor = shown ? '' : 'none';
  },

  velloran_page_title: function (title) {
    document.title = UTF8ToString(title);
  },

  // The window's icon as the page's: `rgba` holds size x size pixels in the canvas's order.
  velloran_page_icon: function (rgba, size) {
    const canvas = document.createElement('canvas');
    canvas.width = size;
    canvas.height = size;
    const context = canvas.getContext('2d');
    const image = context.createImageData(size, size);
    image.data.set(HEAPU8.subarray(rgba, rgba + size * size * 4));
    context.putImageData(image, 0, 0);
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    link.href = canvas.toDataURL('image/png');
  },

  // A box opened (its caption and text) or closed. Module.firstBoxMs: how long after the
  // navigation began the first box was on the screen (the greeting), for the tests and for
  // anyone curious.
  velloran_page_box__deps: ['$velloranPage'],
  velloran_page_box: function (open, caption, text) {
    velloranPage.boxOpen = open !== 0;
    if (open && Module.firstBoxMs === undefined) Module.firstBoxMs = performance.now();
    if (Module.onBox) Module.onBox(open !== 0, UTF8ToString(caption), UTF8ToString(text));
  },

  // The open box's OK button is width x height screen pixels.
  velloran_page_box_button: function (width, height) {
    if (Module.onBoxButton) Module.onBoxButton(width, height);
  },

  // The program has read `count` key presses that move the show on.
  velloran_page_keys_taken: function (count) {
    if (Module.onKeysTaken) Module.onKeysTaken(count);
  },

  // The run holds its picture after `passes` passes: said once the canvas has it.
  velloran_page_held__deps: ['$velloranPage'],
  velloran_page_held: function (passes) {
    const said = () => {
      document.body.dataset.held = String(passes);
      if (Module.onHeld) Module.onHeld(passes);
    };
    if (velloranPage.pending) velloranPage.onSent = said;
    else said();
  },

  velloran_page_say: function (text) {
    const line = UTF8ToString(text);
    document.getElementById('status').textContent = line;
    if (line) console.log(line);
  },

  // The program has ended with `status`: the page says so (Module.showEnded, the page's own).
  velloran_page_ended__deps: ['$velloranPage'],
  velloran_page_ended: function (status) {
    // The page's keys are the page's again.
    velloranPage.ended = true;
    if (Module.showEnded) Module.showEnded(status);
  },
});
