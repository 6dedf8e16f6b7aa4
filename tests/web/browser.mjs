// Headless Chromium driven through the DevTools protocol over --remote-debugging-pipe, and a
// static server on the loopback for the page: all the browser tests need, with nothing but node.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const kServer = join(dirname(fileURLToPath(import.meta.url)), '../../tools/serve_page.py');

// Serves `dir` on 127.0.0.1 at a port of the system's choosing with the page's own server
// (tools/serve_page.py: each file compressed where the browser takes it); resolves to
// {url, close, answers}. close() stops it at once, connections and all; answers holds what it
// has answered so far, as {path, status}; whatever else it says goes to the standard error.
export function serve(dir) {
  const child = spawn('python3', [kServer, '--port', '0', dir],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  const close = () => child.kill('SIGKILL');
  process.on('exit', close);
  const answers = [];
  let lines = '';
  child.stderr.on('data', (chunk) => {
    lines += chunk;
    let end;
    while ((end = lines.indexOf('\n')) >= 0) {
      const line = lines.slice(0, end);
      lines = lines.slice(end + 1);
      const answer = /"[A-Z]+ (\S+) HTTP\/[0-9.]+" (\d{3}) /.exec(line);
      if (answer) answers.push({path: answer[1], status: Number(answer[2])});
      else process.stderr.write(line + '\n');
    }
  });
  return new Promise((resolve, reject) => {
    let said = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the page's server ended (${code})`)));
    child.stdout.on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) resolve({url: said.split('\n')[0].trim(), close, answers});
    });
  });
}

// The flags that keep Chromium off the network and quiet on a machine without one.
function chromiumFlags(profile, windowSize) {
  const flags = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--disable-extensions', '--mute-audio',
    `--window-size=${windowSize}`, `--user-data-dir=${profile}`, '--remote-debugging-pipe',
    'about:blank',
  ];
  // Chromium's sandbox does not start as root; a user's run keeps it.
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
  return flags;
}

export class Browser {
  // `windowSize` is the page's viewport, "WIDTH,HEIGHT".
  static async launch(executable, {windowSize = '1024,768'} = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'velloran-chromium-'));
    const child = spawn(executable, chromiumFlags(profile, windowSize),
                        {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    const browser = new Browser(child, profile);
    await browser.send('Target.setDiscoverTargets', {discover: false});
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    child.stderr.on('data', (d) => { this.stderr += d; });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => {
      for (const {reject} of this.pending.values()) reject(new Error('Chromium exited'));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listen of this.listeners) listen(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // `before(page)` runs before the navigation (to emulate a device, block a file, ...).
  async open(url, before = async () => {}) {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, sessionId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Log.enable');
    await before(page);
    await page.send('Page.navigate', {url});
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch {
      // Chromium may be gone already.
    }
    const killer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
    await this.exited;
    clearTimeout(killer);
    rmSync(this.profile, {recursive: true, force: true});
  }
}

// Windows virtual-key codes of the keys the tests press, for the browser's key events.
const kKeys = {
  Enter: {code: 'Enter', keyCode: 13, text: '\r'},
  Escape: {code: 'Escape', keyCode: 27},
  ' ': {code: 'Space', keyCode: 32, text: ' '},
  Tab: {code: 'Tab', keyCode: 9},
};

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
      if (m.method === 'Runtime.exceptionThrown')
        this.console.push('exception: ' + JSON.stringify(m.params.exceptionDetails));
      // The browser's own messages about the page (interventions, violations, network).
      if (m.method === 'Log.entryAdded')
        this.console.push(`${m.params.entry.level}: ${m.params.entry.text}`);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate',
                              {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) {
      const why = r.exceptionDetails.exception?.description ?? r.exceptionDetails.text;
      throw new Error(`${expression}: ${why}`);
    }
    return r.result.value;
  }

  async press(key) {
    const k = kKeys[key];
    const event = {key, code: k.code, windowsVirtualKeyCode: k.keyCode};
    await this.send('Input.dispatchKeyEvent',
                    {type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text, ...event});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
  }

  // The mouse pressed and let go at (x, y) in CSS pixels of the viewport.
  async click(x, y) {
    await this.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
  }

  // A finger on (x, y) for `ms` milliseconds (the page must emulate touch).
  async touch(x, y, ms = 50) {
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    await new Promise((r) => setTimeout(r, ms));
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // A finger put on (x, y) and drawn (dx, dy) away in ten steps, then lifted.
  async swipe(x, y, dx, dy) {
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    for (let i = 1; i <= 10; ++i) {
      const at = {x: x + dx * i / 10, y: y + dy * i / 10};
      await this.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [at]});
      await new Promise((r) => setTimeout(r, 16));
    }
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }
}

// Polls `test` (async, truthy when done) every 50 ms until it holds or `seconds` have passed.
export async function waitFor(seconds, test) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > until) return null;
    await new Promise((r) => setTimeout(r, 50));
  }
}
