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
    timeout: 120000, // on two busy cores a start took over the default 30 s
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

// Pictures of the page, each as the SHA-256 (hex) of its RGB bytes and, with `bytes`, those bytes
// (640 × 480 × 3, a Buffer): the canvas now (`which` 'canvas'), or those the game driver keeps at
// the waits for sound ('waits'). A digest crosses the driver at once where the bytes, 0.9 MB a
// picture, take a while (Firefox ESR, WebKitGTK). On an insecure origin, which has no
// crypto.subtle, the page computes it itself (five times slower).
export async function pagePictures(page, which, { bytes = false } = {}) {
  const pictures = await readPage(page, async (kind, withBytes) => {
    const all = kind === 'canvas'
      ? [document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data]
      : window.zvSoundWaitPictures;
    const k = Uint32Array.of(0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1,
      0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
      0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
      0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
      0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb,
      0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624,
      0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
      0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb,
      0xbef9a3f7, 0xc67178f2);
    const rotate = (x, n) => (x >>> n) | (x << (32 - n));
    // SHA-256 of `data` (hex).
    const sha256 = (data) => {
      const length = Math.ceil((data.length + 9) / 64) * 64;
      const padded = new Uint8Array(length);
      padded.set(data);
      padded[data.length] = 0x80;
      const view = new DataView(padded.buffer);
      view.setUint32(length - 8, Math.floor(data.length / 0x20000000));
      view.setUint32(length - 4, (data.length * 8) >>> 0);
      const h = Uint32Array.of(0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c,
        0x1f83d9ab, 0x5be0cd19);
      const w = new Uint32Array(64);
      for (let block = 0; block < length; block += 64) {
        for (let i = 0; i < 16; ++i) {
          w[i] = view.getUint32(block + 4 * i);
        }
        for (let i = 16; i < 64; ++i) {
          const s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >>> 3);
          const s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >>> 10);
          w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        let [a, b, c, d, e, f, g, hh] = h;
        for (let i = 0; i < 64; ++i) {
          const t1 = (hh + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i]) >>> 0;
          const t2 = ((rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) >>> 0;
          hh = g;
          g = f;
          f = e;
          e = (d + t1) >>> 0;
          d = c;
          c = b;
          b = a;
          a = (t1 + t2) >>> 0;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
      }
      return Array.from(h, (word) => word.toString(16).padStart(8, '0')).join('');
    };
    const hex = (bytes) => Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, '0')).join('');
    return Promise.all(all.map(async (rgba) => {
      const rgb = new Uint8Array(rgba.length / 4 * 3);
      for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
      }
      const digest = window.crypto.subtle ? hex(await crypto.subtle.digest('SHA-256', rgb)) : sha256(rgb);
      let text = null;
      if (withBytes) {
        text = '';
        for (const byte of rgb) {
          text += String.fromCharCode(byte);
        }
        text = btoa(text);
      }
      return { digest, text };
    }));
  }, which, bytes);
  return pictures.map(({ digest, text }) => ({ digest, bytes: text === null ? null : Buffer.from(text, 'base64') }));
}

// The canvas's pixels as RGB bytes, 640 × 480.
export async function canvasPixels(page) {
  return (await pagePictures(page, 'canvas', { bytes: true }))[0].bytes;
}
