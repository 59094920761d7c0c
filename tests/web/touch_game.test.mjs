// A whole top-band game on a touch screen: every key from the touch bar, the name typed on the
// device's keyboard into the page's field, the pictures compared with the replay tool's shots
// at every read. The sound the page sends to its output is captured: the tunes of the right and
// the wrong answers at their frequencies and exact lengths in samples, alias products at most
// -60 dB.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { audioAnalysis, capturedSound, gameUrl, openPage, playGame, servedSiteAndBrowser, tool } from './game_driver.mjs';
import { planGame } from './replay.mjs';

const shared = servedSiteAndBrowser();

const tap = (script, key) => ({ script, act: (page) => page.tap(`#touch-bar button[data-key="${key}"]`) });

test('a top-band game with the touch bar and the device keyboard; its sound', async () => {
  const { server, browser } = shared;
  const { page, outside, errors } = await openPage(browser, server.origin, {
    touch: true, scripts: ['./audio_capture.js'],
  });
  const plan = planGame(tool, (question) => (question === 7 ? 'wrong' : 'right'), 'key enter');
  let answersHeard = null;
  const steps = [
    ...plan.map((line) => tap(line, line === 'key enter' ? 'Enter' : line.slice(4))),
    tap('key enter', 'Enter'), // the score line
    ...[...'Ana'].map((character) => ({
      script: `type ${character}`,
      act: async (p) => {
        assert.ok(await p.evaluate(() => document.getElementById('line-entry').classList.contains('shown') &&
          document.activeElement === document.getElementById('keyboard-field')),
        'the field for the device keyboard is shown and has the focus');
        await p.keyboard.sendCharacter(character);
      },
    })),
    tap('key enter', 'Enter'),
    tap('key enter', 'Enter'),
    tap('key enter', 'Enter'),
    tap('key j', 'j'),
    tap('key enter', 'Enter'),
  ];
  // The sound of the answers: all of it has been heard when the twentieth title key is read.
  steps[plan.length - 1].before = async (p) => {
    await new Promise((resolve) => setTimeout(resolve, 3600)); // the output is 3 s behind
    answersHeard = (await capturedSound(p)).samples;
  };
  await page.goto(gameUrl(server.origin, { paced: true })); // its sound is heard
  assert.ok(await page.evaluate(() => !document.getElementById('touch-bar').hidden), 'the touch bar is shown');
  const { run, compared } = await playGame(page, steps);
  const records = run.records().toString('latin1');
  run.remove();
  assert.ok(compared > 50, `${compared} pictures compared`);
  assert.match(records, /^"Ana",\d+,"01-01-2000"\r\n$/);

  const folder = mkdtempSync(join(tmpdir(), 'zv-sound-'));
  try {
    const capture = join(folder, 'answers.raw');
    writeFileSync(capture, answersHeard);
    if (process.env.ZV_KEEP_CAPTURE) {
      writeFileSync(process.env.ZV_KEEP_CAPTURE, answersHeard);
    }
    // The analysis's own findings are the message when it finds a fault (non-zero status).
    const analysis = spawnSync(audioAnalysis, [
      '--tune', 'right=10847:85:12,5423:85:12,2711:85:12,1355:85:12,677:85:12,338:85:12',
      '--tune', 'wrong=16070:102:14,8035:102:14,4017:102:14,2008:102:14',
      capture,
    ], { encoding: 'utf8' });
    const result = `${analysis.stdout}${analysis.stderr}`;
    assert.equal(analysis.status, 0, result);
    assert.match(result, /^tunes right 18 wrong 1$/m, result);
    const summary = /^summary notes (\d+) unfinished 0 unmatched 0 length_errors 0 off_time_line 0 worst_alias_db (\S+) underruns 0$/m.exec(result);
    assert.ok(summary, result);
    assert.equal(Number(summary[1]), 18 * 6 + 4);
    assert.ok(Number(summary[2]) <= -60, `alias products at ${summary[2]} dB`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await page.close();
});
