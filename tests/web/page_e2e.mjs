// The page in headless Chromium, as a person uses it: the greeting with its box, Return, the
// screens by key, ESC and the page's offer to start again. Reads the canvas's own pixels.
//   node page_e2e.mjs CHROMIUM PAGE_DIR ARTEFACTS CASE [NATIVE_FRAMES]
// A failing case leaves a screenshot of the page in ARTEFACTS.
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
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

// The greeting on the page's canvas, box and all, is the native velloran-frames --greeting
// picture pixel for pixel.
cases['greeting-picture'] = async (page, loaded) => {
  if (!await waitFor(10, () => greetingShown(page))) fail('no blue greeting with its box');
  void loaded;
  const work = mkdtempSync(join(tmpdir(), 'velloran-greeting-'));
  try {
    const png = await page.evaluate(`${kCanvas}.toDataURL('image/png')`);
    writeFileSync(join(work, 'page.png'), Buffer.from(png.split(',')[1], 'base64'));
    execFileSync(nativeFrames, ['--greeting', '--out', join(work, 'native.png')]);
    // compare says how many pixels differ on its standard error.
    const compared = spawnSync('compare', ['-metric', 'AE', join(work, 'page.png'),
                                           join(work, 'native.png'), join(work, 'diff.png')]);
    const differing = String(compared.stderr || compared.error);
    if (compared.status !== 0 || differing.trim() !== '0') {
      for (const f of ['page.png', 'native.png', 'diff.png'])
        execFileSync('cp', [join(work, f), join(artefacts, `web-greeting-${f}`)]);
      fail(`the page's greeting differs from the native one in ${differing.trim()} pixels ` +
           `(web-greeting-*.png kept)`);
    }
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
};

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
const kQueries = {bench: '?bench', 'flat-out': '?speed=max'};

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
  page = await browser.open(server.url + (kQueries[caseName] || ''));
  await run(page, loaded);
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
