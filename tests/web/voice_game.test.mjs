// A whole game by ear with the page's voice, Voz, in Chromium, on the page's real clock: the
// browser's own speech synthesis through speech-dispatcher with espeak-ng at its default rate
// (voice_game_test.sh starts them). Each question is answered right the moment the voice reports
// the end of its options (the utterance's 'end' event), the next title key typed ahead: the time
// spent hearing the questions is not charged, so the game scores at least 150 and its records
// line is written. The same game with Voz off, each answer two seconds late, is charged all of
// its time.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { launch, pollPage, serve, waitForRead } from './harness.mjs';
import { listedRecords, openPage, site } from './game_driver.mjs';
import { date } from './replay.mjs';

const spokenQuestion = process.env.ZV_SPOKEN_QUESTION;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// What 19 right answers, each given the moment its question is shown, score (the replay tool's).
const instantScore = 171;

// The live region's lines since the last clear.
const regionLines = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#speech p')].flatMap((p) => p.textContent.split('\n')));

// The question on the screen and its right option, from the live region.
async function questionAndAnswer(page) {
  for (let i = 0; i < 1000; ++i) {
    const lines = await regionLines(page);
    if (lines.length === 2) {
      try {
        const digit = execFileSync(spokenQuestion, lines, { encoding: 'utf8' }).trim();
        return { options: lines[1].trim(), digit };
      } catch {
        // not a question yet
      }
    }
    await sleep(20);
  }
  throw new Error('no question in the live region');
}

async function scoreShown(page) {
  for (let i = 0; i < 500; ++i) {
    const line = (await regionLines(page)).find((text) => text.includes('HAS LOGRADO'));
    if (line) {
      return Number(/HAS LOGRADO :\s*(-?\d+)/.exec(line)[1]);
    }
    await sleep(20);
  }
  throw new Error('no score line');
}

const endsSoFar = (page) => page.evaluate(() => (window.zvVoiceEnds || []).length);

// One whole game; `answer(page, options, ends)` waits before each answer, `ends` being the
// number of the voice's ends before the question was asked (a question may come twice).
async function playGame(page, answer) {
  let ends = await endsSoFar(page);
  await page.keyboard.press('x');
  for (let q = 1; q <= 19; ++q) {
    const { options, digit } = await questionAndAnswer(page);
    await answer(page, options, ends);
    ends = await endsSoFar(page);
    await page.keyboard.press(digit);
    await page.keyboard.press('x'); // the next title key, typed ahead
    await pollPage(page, (text) => !document.getElementById('speech').textContent.includes(text),
      options, { timeout: 20000 });
  }
  return scoreShown(page);
}

test('a whole game by ear with Voz: listening is not charged', { timeout: 600000 }, async (t) => {
  const server = await serve(site);
  let browser = null; // a launch that fails still lets the server go
  try {
    browser = await launch(['--enable-speech-dispatcher']);
    const { page } = await openPage(browser, server.origin, { scripts: ['voice_ends.js'] });
    await page.goto(`${server.origin}/?date=${date}`); // the real clock
    await waitForRead(page, 1);
    await page.click('#voice');
    const listened = [];
    const score = await playGame(page, async (page, options, ends) => {
      const shown = Date.now();
      await pollPage(page, ([text, from]) => window.zvVoiceEnds.slice(from).some((end) => end.text === text),
        [options, ends], { timeout: 60000, interval: 5 });
      listened.push(Date.now() - shown);
    });
    t.diagnostic(`Voz on: ${listened.join(' ')} ms of listening; ${score} points`);
    assert.ok(score >= 150, `answered at the end of each question's options: ${score} points`);
    await page.keyboard.press('x'); // the verdict; the name prompt follows
    await pollPage(page, () => document.documentElement.dataset.zvState === 'line', null,
      { timeout: 20000 });
    await page.keyboard.type('Ana');
    await page.keyboard.press('Enter');
    await pollPage(page, () => document.querySelectorAll('#records-table tbody tr').length > 0,
      null, { timeout: 10000 });
    assert.deepEqual((await listedRecords(page)).map((row) => row.slice(0, 2)), [['Ana', String(score)]]);

    // Voz off: each answer two seconds after its question is said on the page.
    const off = await openPage(browser, server.origin);
    await off.page.goto(`${server.origin}/?date=${date}`);
    await waitForRead(off.page, 1);
    assert.equal(await off.page.evaluate(() => document.getElementById('voice').getAttribute('aria-pressed')), 'true');
    await off.page.click('#voice');
    const offScore = await playGame(off.page, () => sleep(2000));
    t.diagnostic(`Voz off: ${offScore} points`);
    // Charged all of its time: at most what 19 right answers given at once score (171, the tunes
    // taking the rest), less the 38 s of waiting (a loaded machine makes it less still).
    assert.ok(offScore <= instantScore - 38 + 1, `Voz off, 38 s of waiting: ${offScore} points (on: ${score})`);
  } finally {
    await browser?.close();
    await server.close();
  }
});
