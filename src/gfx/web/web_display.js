// The page's half of the web display: the canvas, the page's input and the waits that hand the
// page back to the browser. Linked into the module with --js-library; the C++ half is
// web_display.cpp.
mergeInto(LibraryManager.library, {
  $velloranPage: {canvas: null, context: null, image: null, input: [], wake: null, ended: false},

  velloran_page_open__deps: ['$velloranPage'],
  velloran_page_open: function (width, height) {
    const page = velloranPage;
    const canvas = document.getElementById('screen');
    canvas.width = width;
    canvas.height = height;
    page.canvas = canvas;
    page.context = canvas.getContext('2d', {alpha: false});
    page.image = page.context.createImageData(width, height);

    const push = (event) => {
      page.input.push(event);
      if (page.wake) {
        const wake = page.wake;
        page.wake = null;
        wake();
      }
    };
    // Reload, full screen, the browser's tools and its Ctrl and Meta shortcuts stay the
    // browser's; every other key (Ctrl alone too, as on the desktop) is the show's, and does
    // nothing else on the page (no scrolling on Space, no menu on Alt).
    const browserKeeps = (e) => (e.ctrlKey && e.key !== 'Control') ||
                                (e.metaKey && e.key !== 'Meta') ||
                                e.key === 'F5' || e.key === 'F11' || e.key === 'F12';
    const onKey = (down) => (e) => {
      if (page.ended || browserKeeps(e)) return;
      e.preventDefault();
      push({kind: down ? 0 : 1, key: e.key, code: e.code, repeat: e.repeat, alt: e.altKey});
    };
    window.addEventListener('keydown', onKey(true));
    window.addEventListener('keyup', onKey(false));
    // Clicks in screen pixels, whatever size the canvas is shown at.
    const onButton = (down) => (e) => {
      if (page.ended || e.button !== 0) return;
      const r = canvas.getBoundingClientRect();
      push({kind: down ? 2 : 3,
            x: Math.floor((e.clientX - r.left) * width / r.width),
            y: Math.floor((e.clientY - r.top) * height / r.height)});
    };
    canvas.addEventListener('mousedown', onButton(true));
    canvas.addEventListener('mouseup', onButton(false));
  },

  // `rgba` holds width x height pixels in the canvas's byte order.
  velloran_page_present__deps: ['$velloranPage'],
  velloran_page_present: function (rgba, width, height) {
    const page = velloranPage;
    page.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    page.context.putImageData(page.image, 0, 0);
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

  // Gives the page back to the browser until its next display frame.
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

  // How long after the page was asked for its first box was on the screen (the greeting), for
  // the tests and for anyone curious: performance.now() counts from the navigation.
  velloran_page_box_shown: function () {
    if (Module.firstBoxMs === undefined) Module.firstBoxMs = performance.now();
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
