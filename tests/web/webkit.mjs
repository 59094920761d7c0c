// WebKitGTK for the browser tests (engines.mjs): WebKitWebDriver, W3C WebDriver, on an X server
// of its own (Xvfb), which starts a MiniBrowser for each page. What the engine does wrong by
// itself is noted as the browser's engineFaults(): its X server or its driver gone, a web process
// crashed, a browser that could not open the display, a session the driver dropped for a crash
// or could not start.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, readlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';

const miniBrowsers = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The last `size` characters of what `stream` says, on one line for a message (text()); forget()
// drops what it said so far.
function tail(stream, size = 2000) {
  let kept = '';
  stream.on('data', (data) => {
    kept = (kept + data).slice(-size);
  });
  return {
    text: () => kept.trim().replace(/\s*\n\s*/g, ' | '),
    forget: () => {
      kept = '';
    },
  };
}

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

// Whether process `pid` listens on 127.0.0.1:`port`, from /proc.
function listensOn(pid, port) {
  const address = `0100007F:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  const inodes = new Set(readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields[1] === address && fields[3] === '0A') // listening
    .map((fields) => `socket:[${fields[9]}]`));
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        return inodes.has(readlinkSync(`/proc/${pid}/fd/${fd}`));
      } catch {
        return false; // closed meanwhile
      }
    });
  } catch {
    return false; // the process has ended
  }
}

// A child process watched: the last of what it says on standard error (said), how it ended
// (ended(): null while it runs), and, when it ended before stop(), that fault in words, under
// the name `name()` gives.
function watched(child, name) {
  const said = tail(child.stderr);
  let ended = null;
  let stopping = false;
  let fault = null;
  child.once('exit', (code, signal) => {
    ended = signal ? `killed by ${signal}` : `status ${code}`;
    if (!stopping) {
      fault = `${name()} ended (${ended})${said.text() && `: ${said.text()}`}`;
    }
  });
  return {
    said,
    ended: () => ended,
    fault: () => fault,
    stop: () => {
      stopping = true;
      child.kill();
    },
  };
}

// An X server of its own: Xvfb picks a free display and writes its number on a pipe. It does not
// reset when its last client leaves: a browser started during the reset, after another one of
// the same test has closed, could not open the display.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let display = null;
  const server = watched(xvfb, () => `its X server ${display}`);
  display = await new Promise((resolve, reject) => {
    xvfb.once('exit', () => reject(new Error(`Xvfb did not start (${server.ended()}): ${server.said.text()}`)));
    xvfb.stdio[3].once('data', (data) => resolve(`:${String(data).trim()}`));
  });
  server.said.forget(); // the displays it found taken on its way
  return { display, fault: server.fault, stop: server.stop };
}

// WebKitWebDriver on a free port of 127.0.0.1, on `display`. The port is free when asked for, but
// another program may take it before the driver does (the driver then ends): the driver that
// answers must be this one, or the test's pages would open in another test's browser, on its X
// server, and end with it. `noteFault(text)` hears what the driver and its browsers say of
// crashes and displays. Returns { base, fault(), stop() }.
async function startDriver(display, noteFault) {
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'ignore', 'pipe'],
    });
    const driver = watched(child, () => 'WebKitWebDriver');
    child.stderr.on('data', (data) => {
      process.stderr.write(data);
      for (const line of String(data).split('\n')) {
        if (/WebProcess CRASHED|cannot open display/.test(line)) {
          noteFault(line.trim());
        }
      }
    });
    const end = Date.now() + 30000;
    while (driver.ended() === null && !listensOn(child.pid, port) && Date.now() < end) {
      await sleep(20);
    }
    if (driver.ended() === null && listensOn(child.pid, port)) {
      return { base: `http://127.0.0.1:${port}`, fault: driver.fault, stop: driver.stop };
    }
    driver.stop();
    const why = driver.ended() === null ? 'does not listen after 30 s'
      : `ended (${driver.ended()}): ${driver.said.text()}`;
    if (attempt === 3) {
      throw new Error(`WebKitWebDriver on port ${port} ${why}`);
    }
    process.stderr.write(`WebKitWebDriver on port ${port} ${why}; started again on another port\n`);
  }
}

export async function launchWebKit() {
  const binary = miniBrowsers.find((path) => existsSync(path));
  if (!binary) {
    throw new Error('no WebKitGTK MiniBrowser: install webkit2gtk-driver');
  }
  const faults = [];
  const noteFault = (text) => faults.push(text);
  const x = await startXvfb();
  let driver;
  try {
    driver = await startDriver(x.display, noteFault);
  } catch (error) {
    x.stop();
    throw error;
  }
  const pages = new Set();
  return {
    async newPage() {
      const page = await WebDriverPage.open(driver.base, binary, noteFault);
      pages.add(page);
      return page;
    },
    engineFaults() {
      return [x.fault(), driver.fault(), ...faults].filter((fault) => fault !== null);
    },
    async close() {
      for (const page of pages) {
        await page.close();
      }
      driver.stop();
      x.stop();
    },
  };
}

// WebDriver's key values for the named keys the tests press.
const webDriverKeys = { Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004' };

// A page: one WebDriver session, a MiniBrowser of its own.
class WebDriverPage {
  static async open(base, binary, noteFault) {
    const response = await (await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      }),
    })).json();
    if (!response.value || !response.value.sessionId) {
      // The driver could not start or reach its browser: the engine's fault, not the page's.
      const message = `WebKitWebDriver started no browser: ${JSON.stringify(response)}`;
      noteFault(message);
      throw new Error(message);
    }
    return new WebDriverPage(`${base}/session/${response.value.sessionId}`, noteFault);
  }

  constructor(session, noteFault) {
    this.session = session;
    this.noteFault = noteFault;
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
      const message = `WebDriver ${path}: ${result.value.error}: ${result.value.message}`;
      if (/crash/.test(result.value.message)) {
        this.noteFault(message);
      }
      throw new Error(message);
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

  // The window sized so that the page's viewport is `width` × `height` CSS pixels: the browser's
  // frame around the page (its window's outer size less the inner one) added, until the page has
  // that size (on a loaded machine the page may learn of a resize after the driver has answered).
  async setViewport({ width, height }) {
    for (let tries = 1; ; ++tries) {
      const [outerWidth, outerHeight, innerWidth, innerHeight] = await this.evaluate(() =>
        [window.outerWidth, window.outerHeight, window.innerWidth, window.innerHeight]);
      if (innerWidth === width && innerHeight === height) {
        return;
      }
      if (tries > 20) {
        throw new Error(`the page stays ${innerWidth} × ${innerHeight} CSS pixels, not ${width} × ${height}`);
      }
      const frame = [Math.max(0, outerWidth - innerWidth), Math.max(0, outerHeight - innerHeight)];
      await this.call('POST', '/window/rect', { width: width + frame[0], height: height + frame[1] });
      if (tries > 1) {
        await sleep(50);
      }
    }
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
