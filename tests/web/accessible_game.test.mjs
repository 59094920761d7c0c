// A whole game played with the keyboard from what a screen reader finds in Chromium's
// accessibility tree: the question and its options in the live region, answered from the
// question bank; the verdict; the name field focused and named by the prompt. At every key read
// the live region holds the lines said since the last clear, as the replay tool logs them with
// --say, what was printed before one wait as one announcement (a question and its options
// together, in order). The page's voice (a speech synthesis stub) prefers a voice of Spain, says
// the same lines and the typing, stops only for the player's key, says the screen again with
// Ctrl+Alt+R, and its setting outlives a reload.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { accessibilityView } from './accessibility.mjs';
import { waitForRead } from './harness.mjs';
import { gameUrl, openPage, servedSiteAndBrowser, tool } from './game_driver.mjs';
import { replay } from './replay.mjs';

const spokenQuestion = process.env.ZV_SPOKEN_QUESTION;
const title = '¿ZELVORANTIQUEMBRASOL?';
const name = 'Ana';

const shared = servedSiteAndBrowser();

// The right option of the question whose two lines these are, from the question bank.
function rightOption(question, options) {
  try {
    return execFileSync(spokenQuestion, [question, options], { encoding: 'utf8' }).trim();
  } catch {
    return null;
  }
}

async function withCtrlAlt(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.down('Alt');
  await page.keyboard.press(key);
  await page.keyboard.up('Alt');
  await page.keyboard.up('Control');
}

const readsSoFar = (page) => page.evaluate(() => Number(document.documentElement.dataset.zvReads || 0));

// The live region's lines at each key read, from the replay tool's say events.
function regionAtReads(events) {
  const regions = [];
  let lines = [];
  let reads = 0;
  for (const event of events) {
    if (event.event === 'read') {
      regions[++reads] = [...lines];
    } else if (event.event === 'say' && event.kind !== 'echo') {
      lines = event.kind === 'clear' ? [] : [...lines, event.text];
    }
  }
  return regions;
}

test('a whole game from the accessibility tree with the keyboard; the voice', async () => {
  const { server, browser } = shared;
  const { page, errors } = await openPage(browser, server.origin, { scripts: ['speech_stub.js'] });
  const cdp = await page.createCDPSession();
  // Paced: the verdict is looked for in the tree while its tune plays.
  await page.goto(gameUrl(server.origin, { paced: true }));

  const script = [];
  const regions = [];
  const verdicts = [];
  let questions = 0;
  let focusBeforeName = null;
  for (let n = 1; ; ++n) {
    const state = await waitForRead(page, n);
    if (state.zvState === 'ended') {
      break;
    }
    assert.ok(n < 100, 'the game ends');
    let view = await accessibilityView(cdp);
    // The first announcement waits until a moment after the page's load.
    for (let i = 0; n === 1 && view.lines.length === 0 && i < 100; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      view = await accessibilityView(cdp);
    }
    assert.equal(view.live, 'polite');
    regions[n] = view.lines;
    // The last printed line: a cue ("Pulsa una tecla") is heard, never printed.
    const printed = view.lines.filter((line) => line.trim() !== 'Pulsa una tecla');
    const last = (printed.at(-1) || '').trim();
    if (n === 1) {
      assert.deepEqual(view.lines.map((line) => line.trim()), [title]);
      assert.equal(view.find('button', 'Voz').pressed, 'false');
      await withCtrlAlt(page, 's');
      assert.equal((await accessibilityView(cdp)).find('button', 'Voz').pressed, 'true');
      // Hearing it again: one more announcement of the screen, and the voice says it again.
      await withCtrlAlt(page, 'r');
      assert.deepEqual((await accessibilityView(cdp)).announcements.slice(-1)
        .map((lines) => lines.map((line) => line.trim())), [[title]]);
    }
    const digit = view.lines.length === 2 ? rightOption(view.lines[0], view.lines[1]) : null;
    if (digit) {
      // The question and its options: one announcement, the question first.
      assert.deepEqual(view.announcements, [view.lines], `one announcement at read ${n}`);
      ++questions;
      script.push(`key ${digit}`);
      await page.keyboard.press(digit);
      // The verdict, in the region while its tune plays.
      let verdict = null;
      while (verdict === null && (await readsSoFar(page)) === n) {
        verdict = (await accessibilityView(cdp)).lines.map((line) => line.trim())
          .find((line) => line === 'BIEN, MUY BIEN' || line === 'MAL, MUY MAL') || null;
      }
      verdicts.push(verdict);
    } else if (last === 'NOMBRE:') {
      // The name field: focused, named by the prompt; the focus then goes back.
      assert.deepEqual(view.focused, { role: 'textbox', name: 'NOMBRE:', live: undefined,
        pressed: undefined, focused: true });
      for (const character of name) {
        script.push(`type ${character}`);
        await page.keyboard.type(character);
        await waitForRead(page, ++n);
      }
      script.push('key enter');
      await page.keyboard.press('Enter');
      await waitForRead(page, n + 1);
      assert.equal((await accessibilityView(cdp)).focused?.name, focusBeforeName);
    } else {
      if (last.startsWith('HAS LOGRADO')) {
        // Away from the field, to see it come back after the name.
        await page.focus('#voice');
        focusBeforeName = (await accessibilityView(cdp)).focused?.name;
        assert.equal(focusBeforeName, 'Voz');
      }
      const key = last === title ? '5' : 'x';
      script.push(`key ${key}`);
      await page.keyboard.press(key);
    }
  }
  assert.equal(questions, 19);
  assert.deepEqual(verdicts, Array(19).fill('BIEN, MUY BIEN'));

  // The same keys in the replay tool: the region held what it says, read by read.
  const run = replay(tool, script, { say: true });
  run.remove();
  const expected = regionAtReads(run.events);
  assert.equal(regions.length, expected.length, 'as many key reads');
  for (let n = 1; n < expected.length; ++n) {
    if (regions[n] !== undefined) {
      assert.deepEqual(regions[n], expected[n], `the live region at key read ${n}`);
    }
  }
  const exit = run.events.find((event) => event.event === 'exit');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.zvStatus), String(exit.status));
  const said = run.events.filter((event) => event.event === 'say');
  assert.ok(said.some((event) => event.text.includes('HAS LOGRADO')), 'the score line');
  assert.ok(said.some((event) => event.text.includes('VOLVER A JUGAR')), 'the replay prompt');
  assert.ok(said.some((event) => event.text.trim() === `NOMBRE:       ${name}`), 'the name');

  // The voice, switched on at the first key read: "Voz activada" and the title on the screen
  // again, the title once more for Ctrl+Alt+R, then every line and prompt said after it in the
  // voice of Spain; a clear right after the player's key cancels, one the game makes by itself
  // (after a verdict) does not; each character typed cancels and is said.
  const voice = (text) => ['speak', text.trim(), 'es-ES', 'Español'];
  const spoken = [['cancel'], voice('Voz activada'), voice(title), ['cancel'], voice(title)];
  for (const event of said.filter((e) => e.n >= 1)) {
    if (event.kind === 'clear') {
      spoken.push(...(event.stops ? [['cancel']] : []));
    } else if (event.kind === 'echo' || (event.kind === 'cue' && event.stops)) {
      spoken.push(['cancel'], voice(event.text));
    } else {
      spoken.push(voice(event.text));
    }
  }
  spoken.push(voice('El juego ha terminado.')); // the end of the program
  assert.ok(said.some((event) => event.kind === 'clear' && !event.stops), 'a clear by the game');
  assert.deepEqual(await page.evaluate(() => window.zvSpeechLog), spoken);

  // The setting outlives a reload; the button switches it off, and that outlives one too.
  await page.reload();
  await waitForRead(page, 1);
  assert.equal((await accessibilityView(cdp)).find('button', 'Voz').pressed, 'true');
  assert.deepEqual(await page.evaluate(() => window.zvSpeechLog), [voice(title)]);
  await page.click('#voice');
  assert.equal((await accessibilityView(cdp)).find('button', 'Voz').pressed, 'false');
  assert.deepEqual(await page.evaluate(() => window.zvSpeechLog),
    [voice(title), ['cancel'], voice('Voz desactivada')]);
  await page.reload();
  await waitForRead(page, 1);
  assert.equal((await accessibilityView(cdp)).find('button', 'Voz').pressed, 'false');
  assert.deepEqual(await page.evaluate(() => window.zvSpeechLog), []);
  // Nobody listens: the time charge is the original's.
  assert.deepEqual(await page.evaluate(() => window.zvPage.speechProgress()), { hearing: 0, saidAt: -1 });

  // A screen reader, said with Ctrl+Alt+L: its allowance is not charged (no end is known).
  await withCtrlAlt(page, 'l');
  assert.equal((await accessibilityView(cdp)).find('button', 'Lector de pantalla').pressed, 'true');
  assert.deepEqual(await page.evaluate(() => window.zvPage.speechProgress()), { hearing: 2, saidAt: -1 });
  // With Voz on too, one voice: the page's says the question, the live region stays silent; the
  // charge follows the voice's ends.
  await withCtrlAlt(page, 's');
  const announced = (await accessibilityView(cdp)).announcements.length;
  await page.keyboard.press('x');
  await waitForRead(page, 2);
  const question = await page.evaluate(() => window.zvSpeechLog.slice(-2).map((entry) => entry[1]));
  assert.equal(question.length, 2);
  assert.match(question[1], /^1, /, 'the voice says the options');
  assert.equal((await accessibilityView(cdp)).announcements.length, 0,
    `the live region announced nothing new (it had ${announced})`);
  assert.equal((await page.evaluate(() => window.zvPage.speechProgress())).hearing, 1);
  await withCtrlAlt(page, 'l'); // as it was
  await withCtrlAlt(page, 's');
  assert.deepEqual(errors, []);
  await page.close();
});
