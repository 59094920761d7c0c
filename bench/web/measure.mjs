// Measures the web build against the reference page in one run, in Debian's Chromium headless:
//   transfer     the files a first visit loads (the offline worker's copies included), each
//                compressed with gzip -9, added up
//   first_frame  milliseconds from the navigation to the first animation frame after the page
//                marks its first picture ('zv-first-frame'), the moment the browser goes on to
//                show it: median of 15 loads each, alternating, each in a fresh profile context;
//                for the game page, the reference page (the game page's obligations, done the
//                least costly way) and the blank page (a canvas and its picture, nothing else)
//   idle         processor time of the whole browser (every process) over 10 s with the page on
//                the title screen and its sound running, game and reference side by side
// Prints one line per figure: "NAME game VALUE reference VALUE [blank VALUE]".
//   node bench/web/measure.mjs SITE_DIR REFERENCE_DIR BLANK_DIR
// The reference and blank folders hold picture.png, the title screen; the reference's script
// gets it as runs of colour numbers.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve, waitForRead } from '../../tests/web/harness.mjs';
import { decodePng } from '../../tests/web/replay.mjs';

const [siteDir, referenceDir, blankDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function firstVisitBytes(browser, server, settle) {
  const before = server.requests.length;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.origin + '/');
  await settle(page);
  await context.close();
  const paths = new Set(server.requests.slice(before));
  let total = 0;
  for (const path of paths) {
    const file = join(server.root, path.endsWith('/') ? path + 'index.html' : path);
    if (existsSync(file)) { // not the reference's missing favicon.ico
      total += gzipSync(readFileSync(file), { level: 9 }).length;
    }
  }
  return total;
}

// The picture.png of `folder` written into its reference.js as runs of colour numbers.
function writePictureRuns(folder) {
  const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
    '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
  const rgb = decodePng(readFileSync(join(folder, 'picture.png')));
  const runs = [];
  for (let at = 0; at < rgb.length; at += 3) {
    const colour = palette.indexOf(rgb.subarray(at, at + 3).toString('hex'));
    const last = runs[runs.length - 1];
    if (last && last[0] === colour && last[1] < 65535) {
      ++last[1];
    } else {
      runs.push([colour, 1]);
    }
  }
  const bytes = Buffer.from(runs.flatMap(([colour, length]) => [colour, length & 255, length >> 8]));
  const script = join(folder, 'reference.js');
  writeFileSync(script, readFileSync(script, 'utf8').replace('__PICTURE_RUNS__', bytes.toString('base64')));
}

// Notes the first animation frame after the page's mark, as 'zv-first-frame-shown': the page's
// own performance.mark, wrapped before any of its scripts runs.
function watchFirstFrame() {
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    const entry = mark(name, ...rest);
    if (name === 'zv-first-frame') {
      requestAnimationFrame(() => mark('zv-first-frame-shown'));
    }
    return entry;
  };
}

async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchFirstFrame);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('zv-first-frame-shown').length > 0,
    { polling: 5 });
  const ms = await page.evaluate(() => performance.getEntriesByName('zv-first-frame-shown')[0].startTime);
  await context.close();
  return ms;
}

async function processorSeconds(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}

writePictureRuns(referenceDir);
const game = await serve(siteDir);
game.root = siteDir;
const reference = await serve(referenceDir);
reference.root = referenceDir;
const blank = await serve(blankDir);
const browser = await launch();
try {
  const gameBytes = await firstVisitBytes(browser, game, async (page) => {
    await waitForRead(page, 1);
    await page.keyboard.press('5'); // the sound starts: its worklet and module load
    await waitForRead(page, 2);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null);
    await sleep(500);
  });
  const referenceBytes = await firstVisitBytes(browser, reference, async (page) => {
    await page.waitForFunction(() => performance.getEntriesByName('zv-first-frame').length > 0);
    await page.keyboard.press('x');
    await sleep(500);
  });
  console.log(`transfer game ${gameBytes} reference ${referenceBytes}`);

  const times = { game: [], reference: [], blank: [] };
  for (let i = 0; i < 15; ++i) {
    times.game.push(await firstFrame(browser, game.origin + '/'));
    times.reference.push(await firstFrame(browser, reference.origin + '/'));
    times.blank.push(await firstFrame(browser, blank.origin + '/'));
  }
  console.log(`first_frame game ${median(times.game).toFixed(1)} reference ${median(times.reference).toFixed(1)} ` +
    `blank ${median(times.blank).toFixed(1)}`);
} finally {
  await browser.close();
}

// Idle: each page alone in its own browser, both at once.
async function idle(server, prepare) {
  const own = await launch();
  try {
    const page = await own.newPage();
    await page.goto(server.origin + '/');
    await prepare(page);
    await sleep(2000);
    const start = await processorSeconds(own);
    await sleep(10000);
    const end = await processorSeconds(own);
    return (100 * (end - start)) / 10;
  } finally {
    await own.close();
  }
}
const [gameIdle, referenceIdle] = await Promise.all([
  idle(game, async (page) => {
    // A question passed: the title screen again, with the sound output running.
    await waitForRead(page, 1);
    await page.keyboard.press('5');
    await waitForRead(page, 2);
    await page.keyboard.press('0');
    await waitForRead(page, 3);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null);
  }),
  idle(reference, async (page) => {
    await page.waitForFunction(() => performance.getEntriesByName('zv-first-frame').length > 0);
    await page.keyboard.press('x');
  }),
]);
console.log(`idle game ${gameIdle.toFixed(2)} reference ${referenceIdle.toFixed(2)}`);
await game.close();
await reference.close();
await blank.close();
