// What the web tests and the benchmark share: a static server for the site on 127.0.0.1 that
// notes every request, Debian's Chromium headless through puppeteer-core, and the page's test
// state.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// Serves `root` on 127.0.0.1 at a free port. `requests` lists every path asked for. Options:
// `cacheControl` (the header of every answer), `headers` (more headers, e.g. a
// Content-Security-Policy), `types` (content types by ending, over the usual ones); the
// returned `options` may be changed between requests, and `root` too (a new release).
export async function serve(root, options = {}) {
  const requests = [];
  const settings = { cacheControl: 'no-cache', headers: {}, types: {}, ...options };
  const state = { root };
  const sockets = new Set();
  const server = createServer((request, response) => {
    const root = state.root;
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.push(path);
    let file = normalize(join(root, path));
    if (!file.startsWith(normalize(root))) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) {
        file = join(file, 'index.html');
      }
      const body = readFileSync(file);
      response.writeHead(200, {
        'Content-Type': settings.types[extname(file)] || types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': settings.cacheControl,
        ...settings.headers,
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  let closed = null;
  // close() also ends the open connections: the site is then offline at once.
  const close = () => {
    if (!closed) {
      closed = new Promise((resolve) => server.close(resolve));
      for (const socket of sockets) {
        socket.destroy();
      }
    }
    return closed;
  };
  return {
    origin, requests, options: settings, close,
    get root() { return state.root; },
    set root(value) { state.root = value; },
  };
}

// Debian's Chromium, headless, with a fresh profile that is removed at close().
export async function launch(extraArgs = []) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'zv-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    args,
    ignoreDefaultArgs: ['--enable-automation'],
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Waits until the game waits for key read `n` (state 'key' or 'line') with the page's controls
// shown (they come a frame after the first picture), or has ended.
export async function waitForRead(page, n, timeout = 20000) {
  await pollPage(page, (wanted) => {
    const data = document.documentElement.dataset;
    return (Number(data.zvReads || 0) >= wanted && (data.zvState === 'key' || data.zvState === 'line') &&
      !document.body.classList.contains('starting')) || data.zvState === 'ended';
  }, n, { timeout });
  return page.evaluate(() => ({ ...document.documentElement.dataset }));
}

// Waits until `predicate(arg)` holds in the page, asking every `interval` ms. Unlike
// waitForFunction, whose poller some engines build with Function() in the page (Firefox ESR 140),
// this works under a Content-Security-Policy without 'unsafe-eval', as the players' site may be.
// The predicate only reads the page, so it is asked through readPage.
export async function pollPage(page, predicate, arg, { timeout = 20000, interval = 20 } = {}) {
  const end = Date.now() + timeout;
  while (!(await readPage(page, predicate, arg))) {
    if (Date.now() > end) {
      throw new Error(`the page did not get there in ${timeout} ms`);
    }
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

// Runs `fn(...args)`, which only reads the page, and gives its result. WebKitWebDriver now and
// then answers "Could not parse script result" on a loaded machine, for a small answer as for
// the picture's 1.2 MB: such a question is asked again, twice at most.
export async function readPage(page, fn, ...args) {
  for (let tries = 1; ; ++tries) {
    try {
      return await page.evaluate(fn, ...args);
    } catch (error) {
      if (tries >= 3 || !/Could not parse script result/.test(error.message)) {
        throw error;
      }
    }
  }
}

// The canvas's pixels as RGB bytes, 640 × 480.
export async function canvasPixels(page) {
  const rgba = await readPage(page, () => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(rgba, 'base64');
}
