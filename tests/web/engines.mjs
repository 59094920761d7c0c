// The three browser engines behind one small interface, so that a test plays the same game in
// each: Debian's Chromium (puppeteer-core over its DevTools protocol), Firefox ESR (puppeteer-core
// over WebDriver BiDi) and WebKitGTK (WebKitWebDriver, W3C WebDriver, on a private Xvfb display).
// A browser has newPage() and close(); a page has the part of puppeteer's page the tests use:
// goto, reload, evaluate, waitForFunction, click, keyboard.press/type, mouse.move/down/up,
// setViewport, screenshot, close.
//   ZV_WEB_ENGINES=chromium,firefox,webkit (the default: all three)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launch as launchChromium } from './harness.mjs';

export const engineNames = (process.env.ZV_WEB_ENGINES || 'chromium,firefox,webkit')
  .split(',').map((name) => name.trim()).filter((name) => name !== '');

export async function launchEngine(name) {
  if (name === 'chromium') {
    return launchChromium();
  }
  if (name === 'firefox') {
    return launchFirefox();
  }
  if (name === 'webkit') {
    return launchWebKit();
  }
  throw new Error(`unknown browser engine ${name}`);
}

async function launchFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'zv-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'],
      { encoding: 'utf8' }).trim(),
    headless: true,
    userDataDir: profile,
    defaultViewport: null, // set by each test where the driver can, else the window's size
    args: ['--width=1300', '--height=1100'],
    extraPrefsFirefox: {
      'media.autoplay.default': 0, // sound without a gesture, as Chromium's flag
      'media.autoplay.block-webaudio': false,
    },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// ---- WebKitGTK through W3C WebDriver -------------------------------------------------------

const miniBrowsers = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server of its own: Xvfb picks a free display and writes its number on a pipe. It does not
// reset when its last client leaves: a browser started during the reset, after another one of
// the same test has closed, could not open the display.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
    xvfb.stdio[3].once('data', (data) => resolve(`:${String(data).trim()}`));
  });
  return { display, stop: () => xvfb.kill() };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launchWebKit() {
  const binary = miniBrowsers.find((path) => existsSync(path));
  if (!binary) {
    throw new Error('no WebKitGTK MiniBrowser: install webkit2gtk-driver');
  }
  const x = await startXvfb();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, DISPLAY: x.display }, stdio: ['ignore', 'ignore', 'inherit'],
  });
  const base = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    try {
      await fetch(`${base}/status`);
      break;
    } catch (error) {
      if (tries > 100) {
        throw error;
      }
      await sleep(50);
    }
  }
  const pages = new Set();
  return {
    async newPage() {
      const page = await WebDriverPage.open(base, binary);
      pages.add(page);
      return page;
    },
    async close() {
      for (const page of pages) {
        await page.close();
      }
      driver.kill();
      x.stop();
    },
  };
}

// WebDriver's key values for the named keys the tests press.
const webDriverKeys = { Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004' };

class WebDriverPage {
  static async open(base, binary) {
    const response = await (await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      }),
    })).json();
    if (!response.value || !response.value.sessionId) {
      throw new Error(`WebKitWebDriver: ${JSON.stringify(response)}`);
    }
    return new WebDriverPage(`${base}/session/${response.value.sessionId}`);
  }

  constructor(session) {
    this.session = session;
    this.closed = false;
    this.keyboard = {
      press: (key) => this.keys([webDriverKeys[key] || key]),
      type: (text) => this.keys([...text]),
    };
    // The mouse at viewport coordinates, as puppeteer's page.mouse; the driver keeps the
    // pressed button from one action to the next.
    const pointer = (actions) => this.call('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
    this.mouse = {
      move: (x, y) => pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }]),
      down: () => pointer([{ type: 'pointerDown', button: 0 }]),
      up: () => pointer([{ type: 'pointerUp', button: 0 }]),
    };
  }

  async call(method, path, body) {
    const response = await fetch(this.session + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const result = await response.json();
    if (result.value && result.value.error) {
      throw new Error(`WebDriver ${path}: ${result.value.error}: ${result.value.message}`);
    }
    return result.value;
  }

  async goto(url) {
    await this.call('POST', '/url', { url });
  }

  async reload() {
    await this.call('POST', '/refresh', {});
  }

  // Runs `fn(...args)` in the page and gives its (awaited) result.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`;
    const result = await this.call('POST', '/execute/async', { script, args });
    if (result && result.error !== undefined) {
      throw new Error(result.error);
    }
    return result ? result.value : undefined;
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) {
        return value;
      }
      if (Date.now() > end) {
        throw new Error(`waiting for ${String(fn).slice(0, 120)} timed out after ${timeout} ms`);
      }
      await sleep(typeof polling === 'number' ? polling : 50);
    }
  }

  // A click with the pointer at the centre of the element that `selector` finds.
  async click(selector) {
    const found = await this.call('POST', '/element', { using: 'css selector', value: selector });
    const id = found['element-6066-11e4-a52e-4f735466cecf'];
    await this.call('POST', `/element/${id}/click`, {});
  }

  async keys(values) {
    const actions = [];
    for (const value of values) {
      actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
    }
    await this.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // The window sized so that the page's viewport is `width` × `height` CSS pixels.
  async setViewport({ width, height }) {
    await this.call('POST', '/window/rect', { width, height });
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    await this.call('POST', '/window/rect', { width: 2 * width - inner[0], height: 2 * height - inner[1] });
  }

  async screenshot({ path }) {
    const png = Buffer.from(await this.call('GET', '/screenshot'), 'base64');
    if (path) {
      writeFileSync(path, png);
    }
    return png;
  }

  async close() {
    if (!this.closed) {
      this.closed = true;
      await fetch(this.session, { method: 'DELETE' }).catch(() => {});
    }
  }
}
