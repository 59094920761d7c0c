// The page on its real clock on a busy machine: the page's thread held busy for 100 ms at a time
// while the answers' tunes play, and a sound output that is ready only 1.8 s after the first
// key. The captured tunes keep their lengths and their time line to the sample, each verdict's
// first note is heard at most 60 ms after its picture is put on the canvas, and no tune is lost.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { waitForRead } from './harness.mjs';
import { audioAnalysis, capturedSound, openPage, servedSiteAndBrowser } from './game_driver.mjs';

const shared = servedSiteAndBrowser();

const tunes = [
  '--tune', 'right=10847:85:12,5423:85:12,2711:85:12,1355:85:12,677:85:12,338:85:12',
  '--tune', 'wrong=16070:102:14,8035:102:14,4017:102:14,2008:102:14',
];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Holds the page's thread busy for `ms` milliseconds.
const stall = (page, ms) => page.evaluate((length) => {
  const end = performance.now() + length;
  while (performance.now() < end) {
    // busy
  }
}, ms);

// Plays questions from the title screen, each answered with the next of `keys`, running
// `during(page)` while each verdict's tune plays. With `outputReady` each answer waits until the
// sound output has run a little while (started by the first key, as a player reads the question
// meanwhile).
async function answer(page, keys, during, { outputReady = false } = {}) {
  let reads = 1;
  await waitForRead(page, reads);
  for (const key of keys) {
    await page.keyboard.press('x');
    await waitForRead(page, ++reads);
    if (outputReady) {
      // Running, and steadily: its timestamps have come for a while (the stamps tell when a
      // note is heard).
      await page.waitForFunction(() => window.zvCapture.firstFrame !== null &&
        window.zvCapture.stamps.length >= 4, { polling: 20 });
    }
    await page.keyboard.press(key);
    await during(page);
    await waitForRead(page, ++reads); // the title screen, once the tune has played
  }
  await pause(400);
}

// The audio analysis of a capture: its output, the tunes found with the capture sample of
// their first note.
function analyse(samples) {
  const folder = mkdtempSync(join(tmpdir(), 'zv-busy-'));
  try {
    const file = join(folder, 'capture.raw');
    writeFileSync(file, samples);
    if (process.env.ZV_KEEP_CAPTURE) {
      writeFileSync(process.env.ZV_KEEP_CAPTURE, samples);
    }
    const output = execFileSync(audioAnalysis, ['--notes', ...tunes, file], { encoding: 'utf8' });
    const firsts = new Map();
    for (const [, index, first] of output.matchAll(/^note (\d+) first (\d+) /gm)) {
      firsts.set(Number(index), Number(first));
    }
    const starts = [...output.matchAll(/^tune \S+ note (\d+) /gm)].map(([, index]) => firsts.get(Number(index)));
    return { output, starts };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function assertWhole(output, count) {
  const found = /^tunes right (\d+) wrong (\d+)$/m.exec(output);
  assert.ok(found, output);
  assert.equal(Number(found[1]) + Number(found[2]), count, output);
  assert.match(output, /^summary notes \d+ unfinished 0 unmatched 0 length_errors 0 off_time_line 0 worst_alias_db \S+ underruns 0$/m, output);
}

// When capture sample `sample` is heard, on the performance.now() clock, from the output stamp
// nearest to it.
function heardAt(data, sample) {
  const context = (data.firstFrame + sample) / 48000;
  let best = data.stamps[0];
  for (const stamp of data.stamps) {
    if (Math.abs(stamp.context - context) < Math.abs(best.context - context)) {
      best = stamp;
    }
  }
  return best.performance + (context - best.context) * 1000;
}

test('tunes keep their time line while the page is held busy 100 ms at a time', async () => {
  const { server, browser } = shared;
  const { page, errors } = await openPage(browser, server.origin, {
    scripts: ['./audio_capture.js', './picture_times.js'],
  });
  await page.goto(`${server.origin}/`);
  // Three stalls in each tune (the wrong one lasts 0.8 s, the right one 1.0 s).
  await answer(page, ['1', '2', '3', '4'], async (p) => {
    for (const wait of [120, 150, 150]) {
      await pause(wait);
      await stall(p, 100);
    }
  }, { outputReady: true });
  const data = await capturedSound(page);
  const { output, starts } = analyse(data.samples);
  assertWhole(output, 4);
  assert.ok(data.stamps.length > 0 && data.firstFrame !== null, 'output timestamps');
  const delays = starts.map((sample) => {
    const heard = heardAt(data, sample);
    const shown = data.pictures.filter((t) => t <= heard).pop();
    return heard - shown;
  });
  console.log(`first_note_delay_ms ${delays.map((d) => d.toFixed(1)).join(' ')} output_latency_s ${data.latency}`);
  for (const delay of delays) {
    assert.ok(delay >= 0 && delay <= 60, `a verdict's first note ${delay.toFixed(1)} ms after its picture: ${delays}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the first tune is whole when the sound output starts 1.8 s late', async () => {
  const { server, browser } = shared;
  const { page, errors } = await openPage(browser, server.origin, {
    scripts: ['./audio_capture.js', './late_output.js'],
  });
  await page.goto(`${server.origin}/`);
  await answer(page, ['1'], async () => {});
  await pause(2500); // the output starts, then plays the whole tune
  const { output } = analyse((await capturedSound(page)).samples);
  assertWhole(output, 1);
  assert.deepEqual(errors, []);
  await page.close();
});
