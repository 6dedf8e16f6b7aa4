// The page in headless Chromium, as a person uses it: the greeting with its box, Return, the
// screens by key, click and tap, ESC, a long press and the controls, full screen, a phone and a
// tablet, the page's offer to start again (and nothing else left after the end), what it says
// when the program cannot load, the first visit's downloads, offline, a new build, for those
// who ask for less motion and for a screen reader; and every screen's picture against the
// native velloran-frames. Reads the canvas's own pixels.
//   node page_e2e.mjs CHROMIUM PAGE_DIR ARTEFACTS CASE [NATIVE_FRAMES]
// A failing case leaves a screenshot of the page in ARTEFACTS.
import {execFileSync, spawnSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
        utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Browser, serve, waitFor} from './browser.mjs';

const [chromium, pageDir, artefacts, caseName, nativeFrames] = process.argv.slice(2);

class Failure extends Error {}
const fail = (why) => { throw new Failure(why); };

// The canvas's pixels as [r, g, b] at (x, y), or null before the page has its canvas.
const kCanvas = `document.getElementById('screen')`;
async function pixels(page, points) {
  return page.evaluate(`(() => {
    const c = ${kCanvas};
    if (!c || c.width !== 800) return null;
    const d = c.getContext('2d').getImageData(0, 0, 800, 600).data;
    return ${JSON.stringify(points)}.map(([x, y]) => {
      const i = (y * 800 + x) * 4;
      return [d[i], d[i + 1], d[i + 2]];
    });
  })()`);
}
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const kBlack = [0, 0, 0];
const kBlue = [0, 0, 200];

// The greeting: the screen painted blue inside its black outline, the box over its middle.
async function greetingShown(page) {
  const p = await pixels(page, [[20, 20], [0, 0], [799, 599], [400, 300]]);
  return p && same(p[0], kBlue) && same(p[1], kBlack) && same(p[2], kBlack) && !same(p[3], kBlue);
}

// Screen 0 after the greeting: moons' trails on black, the first moon's red among them.
async function screen0Drawing(page) {
  const found = await page.evaluate(`(() => {
    const d = ${kCanvas}.getContext('2d').getImageData(0, 0, 800, 600).data;
    let red = false, blue = false;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0) red = true;
      if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 200) blue = true;
    }
    return {red, blue};
  })()`);
  if (!found.red || found.blue) return false;
  const edge = await pixels(page, [[20, 300], [100, 300], [700, 300], [780, 300]]);
  return edge.every((p) => same(p, kBlack));
}

// Screen 7: 32 x 24 squares of 20 pixels, 25 apart from x = 5, filled in colour and ringed in
// black, with black between them.
async function mosaicShown(page) {
  const points = [];
  for (let row = 0; row < 24; ++row) {
    for (let col = 0; col < 32; ++col) {
      const x = 5 + 25 * col;
      const y = 25 * row;
      points.push([x + 10, y + 10], [x, y + 10], [x + 22, y + 10]);
    }
  }
  const p = await pixels(page, points);
  for (let i = 0; i < p.length; i += 3) {
    if (same(p[i], kBlack) || !same(p[i + 1], kBlack) || !same(p[i + 2], kBlack)) return false;
  }
  return true;
}

async function answerGreeting(page) {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  await page.press('Enter');
}

async function greet(page, loaded) {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  const shownMs = await page.evaluate('Module.firstBoxMs');
  console.log(`greeting shown ${Math.round(shownMs)} ms after the navigation began ` +
              `(${Date.now() - loaded} ms after the test asked for the page)`);
  await page.press('Enter');
  if (!await waitFor(5, () => screen0Drawing(page)))
    fail('Return did not close the greeting, or screen 0 is not drawing on black');
}

// A left click on the greeting's OK button: the box's middle column crosses the button's black
// frame twice; the click goes between, in page coordinates.
async function clickOk(page) {
  const at = await page.evaluate(`(() => {
    const c = ${kCanvas};
    const d = c.getContext('2d').getImageData(400, 0, 1, 600).data;
    const black = [];
    for (let y = 1; y < 599; ++y) {
      const blue = d[y * 4] === 0 && d[y * 4 + 1] === 0 && d[y * 4 + 2] === 200;
      if (!blue && d[y * 4] === 0 && d[y * 4 + 1] === 0 && d[y * 4 + 2] === 0) black.push(y);
    }
    if (black.length < 2) return null;
    const r = c.getBoundingClientRect();
    const y = (black[0] + black[black.length - 1]) / 2;
    return {x: r.left + 400.5 * r.width / 800, y: r.top + (y + 0.5) * r.height / 600};
  })()`);
  if (!at) fail('no OK button in the middle of the greeting');
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', {type, x: at.x, y: at.y, button: 'left', clickCount: 1});
}

async function showEnded(page) {
  return page.evaluate(`(() => {
    const ended = document.getElementById('ended');
    return !ended.hidden && document.getElementById('screen').hidden &&
           ended.textContent.includes('The show has ended') &&
           document.activeElement === document.getElementById('again');
  })()`);
}

// After the end only the ended panel is there: Tab reaches nothing else, and a screen reader
// finds none of the show's canvas and controls.
async function onlyTheEndLeft(page) {
  const reached = new Set();
  for (let i = 0; i < 6; ++i) {
    await page.press('Tab');
    reached.add(await page.evaluate('document.activeElement.id || document.activeElement.tagName'));
  }
  reached.delete('again');
  reached.delete('BODY');
  if (reached.size) fail(`after the end, Tab reaches ${[...reached].join(', ')}`);
  const {nodes} = await page.send('Accessibility.getFullAXTree');
  const names = nodes.filter((n) => !n.ignored).map((n) => n.name?.value).filter(Boolean);
  const left = ['Velloran, an animated graphics show', 'Next screen', 'Full screen', 'End the show']
      .filter((name) => names.includes(name));
  if (left.length) fail(`after the end, a screen reader still finds ${left.join(', ')}`);
}

// The screen as large as the page allows, its 4:3 kept, its pixels scaled without smoothing.
async function screenFitsThePage(page) {
  const fit = await page.evaluate(`(() => {
    const c = ${kCanvas};
    const r = c.getBoundingClientRect();
    return {w: r.width, h: r.height, vw: innerWidth, vh: innerHeight,
            rendering: getComputedStyle(c).imageRendering};
  })()`);
  const shape = Math.abs(fit.w * 3 - fit.h * 4) <= 4;
  const fills = Math.abs(fit.w - fit.vw) <= 1 || Math.abs(fit.h - fit.vh) <= 1;
  const inside = fit.w <= fit.vw + 1 && fit.h <= fit.vh + 1;
  if (!shape || !fills || !inside || fit.rendering !== 'pixelated')
    fail(`the screen is shown ${fit.w}x${fit.h} (${fit.rendering}) on a page of ${fit.vw}x${fit.vh}`);
}

const cases = {
  async greeting(page, loaded) {
    await greet(page, loaded);
    // The window's title and icon are the page's.
    const tab = await page.evaluate(`({title: document.title,
      icon: document.querySelector('link[rel="icon"]').href.slice(0, 22)})`);
    if (tab.title !== 'Velloran' || tab.icon !== 'data:image/png;base64,')
      fail(`the page is titled '${tab.title}' with the icon '${tab.icon}…'`);
    await screenFitsThePage(page);
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 500, height: 700, deviceScaleFactor: 1, mobile: false});
    await screenFitsThePage(page);
  },

  async keys(page, loaded) {
    await greet(page, loaded);
    for (let i = 0; i < 7; ++i) await page.press(' ');
    // Screen 7 sleeps a second before it paints its squares.
    if (!await waitFor(8, () => mosaicShown(page))) fail('seven keys did not bring up the squares of screen 7');
    if (await showEnded(page)) fail('the show ended on a key other than ESC');
  },

  async end(page, loaded) {
    await greet(page, loaded);
    await page.press('Escape');
    if (!await waitFor(5, () => showEnded(page)))
      fail('after ESC the page does not say that the show has ended, nor offer it again');
    // The offer is taken with the keyboard, as a person who just pressed ESC would.
    await page.press('Enter');
    if (!await waitFor(10, () => greetingShown(page))) fail('"Start again" did not greet again');
    await clickOk(page);
    if (!await waitFor(5, () => screen0Drawing(page)))
      fail('a click on OK did not close the greeting the second time, or screen 0 is not drawing');
  },
};

// The canvas is the native velloran-frames picture made with `args`, pixel for pixel; on a
// difference both pictures and a map of it stay in ARTEFACTS as web-NAME-*.png.
async function sameAsNative(page, args, name) {
  const work = mkdtempSync(join(tmpdir(), 'velloran-picture-'));
  try {
    const png = await page.evaluate(`${kCanvas}.toDataURL('image/png')`);
    writeFileSync(join(work, 'page.png'), Buffer.from(png.split(',')[1], 'base64'));
    execFileSync(nativeFrames, [...args, '--out', join(work, 'native.png')]);
    // compare says how many pixels differ on its standard error.
    const compared = spawnSync('compare', ['-metric', 'AE', join(work, 'page.png'),
                                           join(work, 'native.png'), join(work, 'diff.png')]);
    const differing = String(compared.stderr || compared.error);
    if (compared.status !== 0 || differing.trim() !== '0') {
      for (const f of ['page.png', 'native.png', 'diff.png'])
        execFileSync('cp', [join(work, f), join(artefacts, `web-${name}-${f}`)]);
      fail(`the page's picture differs from velloran-frames ${args.join(' ')} in ` +
           `${differing.trim()} pixels (web-${name}-*.png kept)`);
    }
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
}

// The greeting on the page's canvas, box and all, is the native velloran-frames --greeting
// picture pixel for pixel.
cases['greeting-picture'] = async (page) => {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  await sameAsNative(page, ['--greeting'], 'greeting');
};

// Every screen after a number of passes from the page's address (?screen, ?passes, ?seed) is
// the native picture of the same run.
const kQueries = {bench: '?bench', 'flat-out': '?speed=max', tap: '?screen=6', click: '?screen=6'};
const kPictureRuns = [[2000, 1], [2000, 3], [1530, 1], [400, 5], [300, 1], [100, 9], [400, 1], [3, 2]];
kPictureRuns.forEach(([passes, seed], screen) => {
  const name = `picture-${screen}`;
  kQueries[name] = `?screen=${screen}&passes=${passes}&seed=${seed}`;
  cases[name] = async (page) => {
    await answerGreeting(page);
    const held = await waitFor(60, () => page.evaluate('document.body.dataset.held'));
    if (held !== String(passes)) fail(`the page held its picture after ${held} passes, not ${passes}`);
    await sameAsNative(page, ['--screen', String(screen), '--passes', String(passes),
                              '--seed', String(seed)], `screen-${screen}`);
  };
});

// ?bench: the page measures screen 4's pass and says the median (kept running so that it cannot
// rot; its numbers are not judged here).
cases.bench = async (page) => {
  const said = await waitFor(60, async () => page.console.find((l) => l.startsWith('bench:')));
  if (!said) fail('?bench said no median within 60 s');
  console.log(said);
  if (!/median [0-9.]+ us/.test(said)) fail(`?bench said no median: ${said}`);
};
// Flat out: the page given back to the browser after every slice of drawing, not in the pace's
// waits.
cases['flat-out'] = cases.keys;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const showing = (page) => page.evaluate(`document.getElementById('showing').textContent`);
const says = (page, text) => waitFor(8, async () => (await showing(page)).includes(text));

// Where screen pixel (x, y) is on the page, and the middle of an element, in CSS pixels.
async function onCanvas(page, x, y) {
  return page.evaluate(`(() => {
    const r = ${kCanvas}.getBoundingClientRect();
    return {x: r.left + (${x} + 0.5) * r.width / 800, y: r.top + (${y} + 0.5) * r.height / 600};
  })()`);
}
async function middleOf(page, id) {
  return page.evaluate(`(() => {
    const r = document.getElementById('${id}').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height};
  })()`);
}
const shown = (page, id) => page.evaluate(`(() => {
  const e = document.getElementById('${id}');
  return !!e && !e.hidden && !e.classList.contains('faded') && getComputedStyle(e).display !== 'none';
})()`);
// The passes run since the greeting, as the canvas's last picture had them.
const passes = (page) => page.evaluate('Module.canvasSent.passes');
async function passesPerSecond(page) {
  const before = await passes(page);
  const t0 = Date.now();
  await sleep(2000);
  return (await passes(page) - before) * 1000 / (Date.now() - t0);
}

// The browser said nothing went wrong on the page (no touch it could not handle as asked, ...).
function noErrorsSaid(page) {
  const errors = page.console.filter((line) => line.startsWith('error: '));
  if (errors.length) fail(`the browser said: ${errors.join(' | ')}`);
}

const touchScreen = async (page) => {
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
};
const lessMotion = async (page) => {
  await page.send('Emulation.setEmulatedMedia',
                  {features: [{name: 'prefers-reduced-motion', value: 'reduce'}]});
};
const kBefore = {
  tap: touchScreen,
  'long-press': touchScreen,
  phone: async (page) => {
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
    await touchScreen(page);
  },
  blocked: async (page) => {
    await page.send('Network.enable');
    await page.send('Network.setBlockedURLs', {urls: ['*velloran.wasm']});
  },
  'less-motion': lessMotion,
  tablet: async (page) => {
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 2000, height: 1500, deviceScaleFactor: 1, mobile: false});
    await touchScreen(page);
  },
};

// From screen 6, one tap or one click brings up screen 7 and no further: a second press would
// be screen 0's trails.
async function oneScreenOn(page, how) {
  await answerGreeting(page);
  if (!await says(page, 'Screen 7 of 8')) fail('?screen=6 did not start on the ten balls');
  const at = await onCanvas(page, 400, 300);
  await how(at);
  if (!await waitFor(8, () => mosaicShown(page))) fail('the press did not bring up screen 7');
  await sleep(2500);  // two more of the mosaic's steps
  if (!await mosaicShown(page)) fail('one press moved the show on more than one screen');
  if (await showEnded(page)) fail('the press ended the show');
}

cases.tap = (page) => oneScreenOn(page, (at) => page.touch(at.x, at.y));
cases.click = (page) => oneScreenOn(page, (at) => page.click(at.x, at.y));

cases['long-press'] = async (page, loaded) => {
  await greet(page, loaded);
  const at = await onCanvas(page, 400, 300);
  await page.touch(at.x, at.y, 1000);
  if (!await waitFor(5, () => showEnded(page))) fail('a long press did not end the show');
};

// A mouse move shows the controls; Next moves one screen on, End ends the show; untouched they
// fade.
cases.controls = async (page, loaded) => {
  await greet(page, loaded);
  if (await shown(page, 'controls')) fail('the controls show before the mouse has moved');
  await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 300, y: 300});
  if (!await waitFor(2, () => shown(page, 'controls'))) fail('a mouse move did not show the controls');
  if (!await shown(page, 'hint')) fail('no key hint with the controls');
  if (!await waitFor(8, async () => !await shown(page, 'controls')))
    fail('the controls did not fade');
  await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 310, y: 310});
  const next = await middleOf(page, 'next');
  await page.click(next.x, next.y);
  if (!await says(page, 'Screen 2 of 8')) fail(`Next did not move on one screen: ${await showing(page)}`);
  const end = await middleOf(page, 'end');
  await page.click(end.x, end.y);
  if (!await waitFor(5, () => showEnded(page))) fail('End did not end the show');
  await onlyTheEndLeft(page);
};

const fullScreenElement = (page) =>
  page.evaluate('document.fullscreenElement && document.fullscreenElement.id');
cases['full-screen'] = async (page, loaded) => {
  await greet(page, loaded);
  for (const want of ['stage', null]) {
    await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 300, y: 300});
    const full = await middleOf(page, 'full');
    await page.click(full.x, full.y);
    if (!await waitFor(5, async () => await fullScreenElement(page) === want))
      fail(`the full-screen button left document.fullscreenElement at ${await fullScreenElement(page)}`);
    await screenFitsThePage(page);
  }
  await page.press(' ');
  if (!await says(page, 'Screen 2 of 8')) fail('a key after full screen was not the show\'s');
  // The end leaves full screen.
  await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 310, y: 310});
  const full = await middleOf(page, 'full');
  await page.click(full.x, full.y);
  if (!await waitFor(5, async () => await fullScreenElement(page) === 'stage'))
    fail('the full-screen button did not take the page to full screen again');
  const end = await middleOf(page, 'end');
  await page.click(end.x, end.y);
  if (!await waitFor(5, () => showEnded(page))) fail('End did not end the show in full screen');
  if (!await waitFor(5, async () => await fullScreenElement(page) === null))
    fail(`after the end the page stays full screen (${await fullScreenElement(page)})`);
};

cases.blocked = async (page) => {
  const said = await waitFor(10, async () => {
    const status = await page.evaluate(`(() => {
      const s = document.getElementById('status');
      return s && s.className === 'failed' ? s.textContent : '';
    })()`);
    return status;
  });
  if (!said || !said.includes('could not start') || !said.includes('velloran.wasm'))
    fail(`a blocked velloran.wasm is not said on the page: '${said}'`);
  console.log(`the page says: ${said}`);
};

// One visit, then the server gone: a reload still greets and runs.
cases.offline = async (page, loaded, {server}) => {
  await greet(page, loaded);
  const kept = await waitFor(10, () => page.evaluate(`(async () => {
    if (!navigator.serviceWorker.controller) return false;
    for (const key of await caches.keys())
      if (await (await caches.open(key)).match('velloran.wasm')) return true;
    return false;
  })()`));
  if (!kept) fail('after one visit no service worker keeps the page');
  server.close();
  await sleep(300);
  await page.send('Page.reload');
  await greet(page, Date.now());
};

// A screen reader finds the canvas by its name, and what it shows in its description.
cases.accessible = async (page, loaded) => {
  const canvasNode = async () => {
    const {root} = await page.send('DOM.getDocument');
    const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#screen'});
    const {nodes} = await page.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
    const node = nodes[0];
    return {role: node.role?.value, name: node.name?.value, description: node.description?.value || ''};
  };
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  let node = await canvasNode();
  if (node.role !== 'image' || node.name !== 'Velloran, an animated graphics show')
    fail(`the canvas is a '${node.role}' named '${node.name}'`);
  if (!node.description.includes('Press any key to change screen'))
    fail(`while greeting, the canvas is described as '${node.description}'`);
  await page.press('Enter');
  await page.press(' ');
  if (!await waitFor(5, async () => (node = await canvasNode()).description.includes('Screen 2 of 8')))
    fail(`on screen 1 the canvas is described as '${node.description}'`);
  void loaded;
};

// Asked for less motion: a notice first, the show only once it is read, a quarter of the pace
// (screen 0: 500 passes a second instead of 2000); ?speed= still decides when given.
cases['less-motion'] = async (page, loaded, {server, browser}) => {
  const startAfterNotice = async (p) => {
    if (!await waitFor(10, () => shown(p, 'notice'))) fail('no notice before the show');
    await sleep(1000);
    if (await p.evaluate('window.Module && Module.firstBoxMs !== undefined'))
      fail('the show started before the notice was read');
    const start = await middleOf(p, 'start');
    await p.click(start.x, start.y);
    await greet(p, Date.now());
    return passesPerSecond(p);
  };
  const quarter = await startAfterNotice(page);
  console.log(`screen 0 at a quarter of the pace: ${quarter.toFixed(0)} passes a second`);
  if (quarter < 250 || quarter > 750) fail(`screen 0 ran ${quarter.toFixed(0)} passes a second, not about 500`);
  const given = await browser.open(server.url + '?speed=1', lessMotion);
  const full = await startAfterNotice(given);
  console.log(`screen 0 with ?speed=1: ${full.toFixed(0)} passes a second`);
  if (full < 1200) fail(`with ?speed=1 screen 0 ran ${full.toFixed(0)} passes a second, not about 2000`);
  void loaded;
};

// A phone, taps alone: the box again large enough to read and hit, the eight screens in turn,
// back to the first, and a long press ends the show.
cases.phone = async (page) => {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  if (!await waitFor(5, () => shown(page, 'box'))) fail('no box large enough to read on a phone');
  const ok = await middleOf(page, 'box-ok');
  const textPx = await page.evaluate(`parseFloat(getComputedStyle(document.getElementById('box-text')).fontSize)`);
  if (ok.width < 44 || ok.height < 44 || textPx < 16)
    fail(`on a phone the box's button is ${ok.width}x${ok.height} and its text ${textPx} px`);
  await page.touch(ok.x, ok.y);
  if (!await waitFor(5, () => screen0Drawing(page))) fail('a tap on OK did not start the show');
  if (await shown(page, 'box')) fail('the box stayed after OK');
  const at = await onCanvas(page, 400, 300);
  // The hint comes back with the controls on every touch; a finger drawn across the picture is
  // neither a tap nor anything the browser complains of.
  if (!await waitFor(8, async () => !await shown(page, 'hint'))) fail('the touch hint did not fade');
  await page.swipe(at.x, at.y, 60, 0);
  if (!await shown(page, 'hint') || !await shown(page, 'controls'))
    fail('a touch did not bring back the hint with the controls');
  const hint = await page.evaluate(`document.getElementById('hint').textContent`);
  if (!hint.startsWith('Tap:')) fail(`on a phone the hint says '${hint}'`);
  for (let screen = 1; screen <= 8; ++screen) {
    await page.touch(at.x, at.y);
    const want = `Screen ${screen % 8 + 1} of 8`;
    if (!await says(page, want)) fail(`tap ${screen}: the page says '${await showing(page)}', not ${want}`);
    if (screen === 7 && !await waitFor(8, () => mosaicShown(page))) fail('seven taps did not bring up the mosaic');
  }
  if (!await waitFor(5, () => screen0Drawing(page))) fail('the eighth tap did not bring back screen 0');
  await page.touch(at.x, at.y, 1000);
  if (!await waitFor(5, () => showEnded(page))) fail('a long press did not end the show');
  noErrorsSaid(page);
};

// A touch screen: the drawn box is left as it is where its OK is large enough for a finger
// (44x44 CSS pixels), and shown again by the page where it is not (1024x768: 96x29).
cases.tablet = async (page) => {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  await sleep(300);
  if (await shown(page, 'box')) fail('on a 2000x1500 touch screen the page covers the drawn box');
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width: 1024, height: 768, deviceScaleFactor: 1, mobile: false});
  if (!await waitFor(5, () => shown(page, 'box')))
    fail('on a 1024x768 touch screen only the drawn box is there, its OK too small for a finger');
  const ok = await middleOf(page, 'box-ok');
  if (ok.width < 44 || ok.height < 44) fail(`the page's box has an OK of ${ok.width}x${ok.height}`);
  await page.touch(ok.x, ok.y);
  if (!await waitFor(5, () => screen0Drawing(page))) fail('a tap on OK did not start the show');
  noErrorsSaid(page);
};

// The page's files as the server has them (the folder for index.html), compressed copies aside.
function pageFiles(dir, under = '') {
  return readdirSync(join(dir, under)).flatMap((name) => {
    const path = under ? `${under}/${name}` : name;
    if (statSync(join(dir, path)).isDirectory()) return pageFiles(dir, path);
    if (/\.(gz|br)$/.test(name)) return [];
    return [path === 'index.html' ? '/' : '/' + path];
  });
}

const workerKeepsThePage = (page) => waitFor(15, () => page.evaluate(`(async () => {
  const worker = await navigator.serviceWorker.getRegistration();
  return !!worker && !!worker.active && (await caches.keys()).length === 1;
})()`).catch(() => false));

// The first visit downloads each of the page's files once: the service worker keeps what the
// page fetched and fetches only what it did not.
cases['first-visit'] = async (page, loaded, {server}) => {
  await greet(page, loaded);
  if (!await workerKeepsThePage(page)) fail('after the first visit no service worker keeps the page');
  await sleep(300);  // the server's last lines
  const files = pageFiles(pageDir);
  const sent = server.answers.filter((a) => a.status === 200).map((a) => a.path);
  const wrong = [...new Set([...files, ...sent])].sort()
      .map((path) => [path, sent.filter((p) => p === path).length])
      .filter(([path, times]) => times !== 1 || !files.includes(path));
  if (wrong.length)
    fail('the first visit downloaded ' + wrong.map(([path, n]) => `${path} ${n} times`).join(', '));
  console.log(`the first visit: ${files.length} files, each downloaded once`);
};

// A new build on the server is what the next load shows, however soon it comes: the page asks
// the server first, and the offline copy answers only without it. The new index.html keeps the
// last one's time stamp, as a build within the same second would: only its content tells them
// apart.
cases.update = async (page, loaded, {browser}) => {
  const copy = mkdtempSync(join(tmpdir(), 'velloran-page-'));
  let server = null;
  try {
    cpSync(pageDir, copy, {recursive: true});
    server = await serve(copy);
    const visit = await browser.open(server.url);
    await greet(visit, Date.now());
    if (!await workerKeepsThePage(visit)) fail('after one visit no service worker keeps the page');
    // The next build's index.html, without the compressed copies of the last one.
    for (const old of ['index.html.gz', 'index.html.br']) rmSync(join(copy, old), {force: true});
    const index = join(copy, 'index.html');
    const last = statSync(index);
    writeFileSync(index, readFileSync(index, 'utf8')
        .replace('<head>', '<head>\n<meta name="build" content="next">'));
    utimesSync(index, last.atime, last.mtime);
    await visit.send('Page.reload');
    const next = () => visit.evaluate(`!!document.querySelector('meta[name="build"]')`)
        .catch(() => false);
    if (!await waitFor(5, next)) fail('the load right after a new build showed the last one');
    await greet(visit, Date.now());
  } finally {
    server?.close();
    rmSync(copy, {recursive: true, force: true});
  }
  void page;
  void loaded;
};

const run = cases[caseName];
if (!run) {
  console.error(`unknown case ${caseName}`);
  process.exit(2);
}
mkdirSync(artefacts, {recursive: true});
const server = await serve(pageDir);
const browser = await Browser.launch(chromium);
let status = 0;
let page = null;
try {
  const loaded = Date.now();
  page = await browser.open(server.url + (kQueries[caseName] || ''),
                            kBefore[caseName] || (async () => {}));
  await run(page, loaded, {server, browser});
  console.log(`${caseName}: passed`);
} catch (e) {
  status = 1;
  console.error(`${caseName}: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
  if (page) {
    const shot = join(artefacts, `web-${caseName}.png`);
    try {
      writeFileSync(shot, await page.screenshot());
      console.error(`screenshot: ${shot}`);
    } catch (s) {
      console.error(`no screenshot: ${s.message}`);
    }
    if (page.console.length) console.error('page said:\n' + page.console.join('\n'));
  }
  if (browser.stderr) console.error('chromium said:\n' + browser.stderr.slice(-2000));
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
