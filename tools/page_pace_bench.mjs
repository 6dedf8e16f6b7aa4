// The paced page in headless Chromium at 800x600, measured as tools/pace_bench.sh measures the
// native show: for each screen, after the greeting is answered and the screen's keys pressed,
// a settling time and then a span over which the processor time of the page's renderer process
// and of the browser's GPU process is read from /proc.
//   node tools/page_pace_bench.mjs CHROMIUM PAGE_DIR [SCREEN...]
import {readFileSync, readdirSync} from 'node:fs';

import {Browser, serve, waitFor} from '../tests/web/browser.mjs';

const [chromium, pageDir, ...only] = process.argv.slice(2);
const screens = only.length ? only.map(Number) : [0, 1, 2, 3, 4, 5, 6, 7];
const kSettleMs = 1500;
const kSpanMs = 5000;
const kTicksPerSecond = 100;  // USER_HZ on Linux

// The processes below `root` with their kind (--type=...) and their processor ticks so far.
function processes(root) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(cmdline)?.[1] ?? 'browser';
      all.set(Number(name), {ppid: Number(fields[1]), type,
                             ticks: Number(fields[11]) + Number(fields[12])});
    } catch {
      // gone meanwhile
    }
  }
  const below = new Map();
  const visit = (pid) => {
    for (const [child, p] of all) {
      if (p.ppid === pid && !below.has(child)) {
        below.set(child, p);
        visit(child);
      }
    }
  };
  visit(root);
  return below;
}

// Ticks of the renderers and of the GPU process.
function ticksByKind(root) {
  const sum = {renderer: 0, 'gpu-process': 0};
  for (const p of processes(root).values()) if (p.type in sum) sum[p.type] += p.ticks;
  return sum;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serve(pageDir);
const rows = [];
for (const screen of screens) {
  const browser = await Browser.launch(chromium, {windowSize: '800,600'});
  try {
    const page = await browser.open(server.url);
    // The window's size is not its viewport's (headless Chromium keeps some of it): the canvas
    // is shown at 800x600, one pixel a pixel, as the native show is measured.
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 800, height: 600, deviceScaleFactor: 1, mobile: false});
    if (!await waitFor(20, () => page.evaluate('window.Module && Module.firstBoxMs !== undefined')))
      throw new Error('no greeting within 20 s');
    await page.press('Enter');
    for (let i = 0; i < screen; ++i) await page.press(' ');
    await sleep(kSettleMs);
    const sent = 'JSON.stringify(Module.canvasSent || {pictures: 0, pixels: 0})';
    const sentFrom = JSON.parse(await page.evaluate(sent));
    const from = ticksByKind(browser.child.pid);
    const t0 = Date.now();
    await sleep(kSpanMs);
    const to = ticksByKind(browser.child.pid);
    const seconds = (Date.now() - t0) / 1000;
    const sentTo = JSON.parse(await page.evaluate(sent));
    const percent = (kind) => 100 * (to[kind] - from[kind]) / kTicksPerSecond / seconds;
    const pictures = sentTo.pictures - sentFrom.pictures;
    rows.push({screen, renderer: percent('renderer'), gpu: percent('gpu-process'),
               pictures: pictures / seconds,
               pixels: pictures ? (sentTo.pixels - sentFrom.pixels) / pictures : 0});
  } finally {
    await browser.close();
  }
}
server.close();

console.log('the paced page at 800x600 in headless Chromium: % of one core per screen');
console.log('(and the pictures a second that the canvas took, with the pixels each changed on average)');
console.log(`${'screen'.padStart(6)} ${'renderer'.padStart(9)} ${'gpu'.padStart(6)} ` +
            `${'sum'.padStart(6)} ${'pictures/s'.padStart(10)} ${'pixels'.padStart(7)}`);
for (const r of rows) {
  console.log(`${String(r.screen).padStart(6)} ${r.renderer.toFixed(1).padStart(9)} ` +
              `${r.gpu.toFixed(1).padStart(6)} ${(r.renderer + r.gpu).toFixed(1).padStart(6)} ` +
              `${r.pictures.toFixed(1).padStart(10)} ${r.pixels.toFixed(0).padStart(7)}`);
}
