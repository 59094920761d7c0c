// Plays a game on the page step by step against the replay tool's run of the same script: at
// every key read the canvas must equal the tool's shot of that read, at each wait for sound the
// tool's shot of that wait, and at the end its final shot.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { launch, pagePictures, pollPage, serve, waitForRead } from './harness.mjs';
import { date, replay, startTick } from './replay.mjs';

export const tool = process.env.ZV_REPLAY;
export const site = process.env.ZV_WEB_SITE;
export const audioAnalysis = process.env.ZV_AUDIO_ANALYSIS;

// The site served and one browser started for all the tests of a file: `server` and `browser`
// of the returned object are there once the file's tests run.
export function servedSiteAndBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serve(site);
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// The test site on the replay tool's start tick and date. Its virtual clock's waits end at once,
// as the tool's do; `paced`, they take their time on the page's clock, for a test of what is
// heard or what a screen reader finds while a tune plays.
export const gameUrl = (origin, { paced = false } = {}) =>
  `${origin}/?start-tick=${startTick}&date=${date}${paced ? '' : '&pace=none'}`;

// A new page of `browser` that notes what it asked for outside `origin` and the errors it
// threw (where the engine's driver tells); `scripts` run in it before the page's own;
// `viewport` over the default size.
export async function openPage(browser, origin, { touch = false, scripts = [], viewport = null } = {}) {
  const page = await browser.newPage();
  page.setDefaultNavigationTimeout?.(120000); // a load on two busy cores took over the default 30 s
  const outside = [];
  const errors = [];
  if (page.on) {
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(origin + '/') && !url.startsWith('blob:') && !url.startsWith('data:')) {
        outside.push(url);
      }
    });
    page.on('pageerror', (error) => errors.push(error.message));
  }
  try {
    await page.setViewport(viewport || (touch
      ? { width: 900, height: 700, hasTouch: true, isMobile: true, deviceScaleFactor: 1 }
      : { width: 1300, height: 1100 }));
  } catch (error) {
    // A Firefox whose WebDriver BiDi lacks the emulation commands: its window keeps the size it
    // was started with (engines.mjs), the desktop one.
    if (viewport || touch || !/unknown command/.test(error.message)) {
      throw error;
    }
  }
  for (const script of scripts) {
    await page.evaluateOnNewDocument(readFileSync(new URL(script, import.meta.url), 'utf8'));
  }
  return { page, outside, errors };
}

function samePicture(actual, expected) {
  if (Buffer.compare(actual, expected) === 0) {
    return null;
  }
  let count = 0;
  let first = -1;
  for (let i = 0; i < actual.length; i += 3) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
      if (first < 0) {
        first = i / 3;
      }
      ++count;
    }
  }
  return `${count} pixels differ, the first at (${first % 640}, ${Math.floor(first / 640)})`;
}

// From now on the page keeps the picture on the canvas at the start of each wait for sound, as
// it is then: the game may have moved on by the time the test looks (at once on the unpaced
// clock).
async function recordSoundWaitPictures(page) {
  await page.evaluate(() => {
    const pageApi = window.zvPage;
    if (!pageApi.zvSetState) {
      pageApi.zvSetState = pageApi.setState;
      pageApi.setState = function (state, reads) {
        if (state === 'sound' && window.zvSoundWaitPictures) {
          const canvas = document.getElementById('screen');
          window.zvSoundWaitPictures.push(canvas.getContext('2d').getImageData(0, 0, 640, 480).data);
        }
        return pageApi.zvSetState.call(this, state, reads);
      };
    }
    window.zvSoundWaitPictures = [];
  });
}

// Whether the page's picture `index` of `which` (pagePictures), whose digest is `actual`, is the
// tool's shot `expected` (RGB bytes): null, or what differs.
async function pictureProblem(page, which, index, actual, expected) {
  if (actual === createHash('sha256').update(expected).digest('hex')) {
    return null;
  }
  const pictures = await pagePictures(page, which, { bytes: true });
  return samePicture(pictures[index].bytes, expected) || 'the digests differ';
}

// Each step is { script: a replay script line, act: async (page) => the same key on the page },
// and may have `before: async (page, { shot })`, run at its key read before `act` (`shot`: the
// replay tool's picture of that read, a PNG file). On the virtual clock the page waits for sound
// exactly where the tool does, so that each wait's picture is compared with the tool's shot of
// it, in order. Returns the replay run (its folder is removed by the caller) and the number of
// pictures compared.
export async function playGame(page, steps, replayOptions = {}) {
  const run = replay(tool, steps.map((step) => step.script), { shots: true, ...replayOptions });
  const names = new Set(run.shotNames());
  let compared = 0;
  for (let i = 0; i < steps.length; ++i) {
    const n = i + 1;
    const label = String(n).padStart(4, '0');
    const state = await waitForRead(page, n);
    assert.equal(state.zvReads, String(n), `the page waits for key read ${n}`);
    const [{ digest }] = await pagePictures(page, 'canvas');
    const problem = await pictureProblem(page, 'canvas', 0, digest, run.shot(`${label}.png`));
    assert.equal(problem, null, `key read ${n} (${steps[i].script}): ${problem}`);
    ++compared;
    if (steps[i].before) {
      await steps[i].before(page, { shot: join(run.folder, 'shots', `${label}.png`) });
    }
    // The tool's shots of the waits for sound after this read, NNNN-wK.png, in the order of K.
    const waits = [...names].filter((name) => name.startsWith(`${label}-w`))
      .sort((a, b) => Number(a.slice(6, -4)) - Number(b.slice(6, -4)));
    await recordSoundWaitPictures(page);
    await steps[i].act(page);
    // Until the next key read (or the end): every wait for sound after this one has begun.
    await pollPage(page, (wanted) => {
      const data = document.documentElement.dataset;
      return Number(data.zvReads) > wanted || data.zvState === 'ended';
    }, n, { timeout: 60000, interval: 10 });
    const pictures = await pagePictures(page, 'waits');
    assert.equal(pictures.length, waits.length, `the waits for sound after key read ${n}`);
    for (let k = 0; k < waits.length; ++k) {
      const problem = await pictureProblem(page, 'waits', k, pictures[k].digest, run.shot(waits[k]));
      assert.equal(problem, null, `the wait for sound ${waits[k]} (${steps[i].script}): ${problem}`);
      ++compared;
    }
  }
  await page.waitForFunction(() => document.documentElement.dataset.zvState === 'ended', { polling: 20 });
  const [{ digest }] = await pagePictures(page, 'canvas');
  const problem = await pictureProblem(page, 'canvas', 0, digest, run.shot('final.png'));
  assert.equal(problem, null, `the last picture: ${problem}`);
  ++compared;
  const exit = run.events.find((event) => event.event === 'exit');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.zvStatus), String(exit.status));
  return { run, compared };
}

// What the page's sound capture (audio_capture.js) holds, read at one moment: the samples as
// signed 16-bit values (a Buffer), its first frame, the output stamps, the picture times
// (picture_times.js, if the page has it) and the audio context's latencies.
export async function capturedSound(page) {
  const data = await page.evaluate(() => {
    const blocks = window.zvCapture.blocks;
    const samples = new Int16Array(blocks.reduce((sum, block) => sum + block.length, 0));
    let i = 0;
    for (const block of blocks) {
      for (const value of block) {
        samples[i++] = Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
      }
    }
    let s = '';
    for (const byte of new Uint8Array(samples.buffer)) {
      s += String.fromCharCode(byte);
    }
    return {
      samples: btoa(s), firstFrame: window.zvCapture.firstFrame, stamps: window.zvCapture.stamps,
      pictures: window.zvPictureTimes || [],
      latency: [window.zvCapture.context.baseLatency, window.zvCapture.context.outputLatency],
    };
  });
  return { ...data, samples: Buffer.from(data.samples, 'base64') };
}

// The bytes of the page's records download.
export async function downloadedRecords(page) {
  const text = await page.evaluate(async () => {
    const link = document.getElementById('download-records');
    if (link.hidden || !link.href) {
      return null;
    }
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let s = '';
    for (const b of bytes) {
      s += String.fromCharCode(b);
    }
    return btoa(s);
  });
  return text === null ? null : Buffer.from(text, 'base64');
}

// The records list on the page, as rows of cells.
export async function listedRecords(page) {
  return page.evaluate(() => [...document.querySelectorAll('#records-table tbody tr')]
    .map((row) => [...row.cells].map((cell) => cell.textContent)));
}

export const keyStep = (script, key) => ({ script, act: (page) => page.keyboard.press(key) });

// A top-band game of `plan` (planGame's script of all right answers) up to the name `name`;
// `enter` presses the Enter that writes the records line. With `toEnd`, the game goes on to its
// end at the replay prompt, else it stops at the Enter (the records line fails there).
export function recordsGameSteps(plan, name, { enter = (page) => page.keyboard.press('Enter'), toEnd = true } = {}) {
  const steps = [
    ...plan.map((line) => keyStep(line, line.slice(4))),
    keyStep('key x', 'x'), // the score line
    ...[...name].map((character) => keyStep(`key ${character}`, character)),
    { script: 'key enter', act: enter },
  ];
  if (toEnd) {
    steps.push(keyStep('key x', 'x'), keyStep('key x', 'x'), keyStep('key x', 'x'));
  }
  return steps;
}
