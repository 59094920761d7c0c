// Measures the web build against the reference page in one run, in Debian's Chromium headless:
//   transfer     the files a first visit loads (the offline worker's copies included), each
//                compressed with gzip -9, added up
//   first_frame  milliseconds from the navigation to the first picture on the canvas, median of
//                9 loads each, alternating, each in a fresh profile context
//   idle         processor time of the whole browser (every process) over 10 s with the page on
//                the title screen and its sound running, game and reference side by side
// Prints one line per figure: "NAME game VALUE reference VALUE".
//   node bench/web/measure.mjs SITE_DIR REFERENCE_DIR
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve, waitForRead } from '../../tests/web/harness.mjs';

const [siteDir, referenceDir] = process.argv.slice(2);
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

async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('zv-first-frame').length > 0,
    { polling: 5 });
  const ms = await page.evaluate(() => performance.getEntriesByName('zv-first-frame')[0].startTime);
  await context.close();
  return ms;
}

async function processorSeconds(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}

const game = await serve(siteDir);
game.root = siteDir;
const reference = await serve(referenceDir);
reference.root = referenceDir;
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

  const gameTimes = [];
  const referenceTimes = [];
  for (let i = 0; i < 9; ++i) {
    gameTimes.push(await firstFrame(browser, game.origin + '/'));
    referenceTimes.push(await firstFrame(browser, reference.origin + '/'));
  }
  console.log(`first_frame game ${median(gameTimes).toFixed(1)} reference ${median(referenceTimes).toFixed(1)}`);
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
