// The page on phones and tablets (Chromium's touch emulation): a top-band game played from the
// touch bar, measured during a question and at the name prompt in portrait and landscape, each
// size reached by turning the device in the middle of the game; the large text beside the
// picture where its letters are small. Then a desktop window, where the large text waits to be
// asked for and the choice stays. Screenshots of each go to ZV_WEB_LAYOUT_SHOTS when it is set.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { waitForRead } from './harness.mjs';
import { gameUrl, openPage, playGame, servedSiteAndBrowser, tool } from './game_driver.mjs';
import { measureLayout } from './layout.mjs';
import { planGame, replay } from './replay.mjs';

const shared = servedSiteAndBrowser();
const shots = process.env.ZV_WEB_LAYOUT_SHOTS;
if (shots) {
  mkdirSync(shots, { recursive: true });
}

const sizes = [[390, 844], [844, 390], [768, 1024], [1024, 768]];
const tap = (script, key) => ({ script, act: (page) => page.tap(`#touch-bar button[data-key="${key}"]`) });
const settle = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

// Turns and resizes the device through `sizes`, back to the first, measuring each.
async function everySize(page, moment, check) {
  for (const [width, height] of [...sizes, sizes[0]]) {
    await page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    await settle(page);
    const layout = await page.evaluate(measureLayout);
    assert.deepEqual(layout.problems, [], `${moment} at ${width}x${height}`);
    await check(layout, width, height);
    if (shots) {
      await page.screenshot({ path: join(shots, `${moment}-${width}x${height}.png`) });
    }
  }
}

// The screen's text lines as the large text shows them: no placing spaces, options one a line.
function shownLines(screenLines) {
  return screenLines.flatMap((line) => line.split(/;?\s{2,}(?=\d\.)|;\s+(?=\d, )/))
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

test('phones and tablets: the picture, the touch bar and the large text fit, in both orientations',
  { timeout: 300000 }, async () => {
    const { server, browser } = shared;
    const { page, errors } = await openPage(browser, server.origin, {
      viewport: { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
    });
    const plan = planGame(tool, () => 'right', 'key enter');
    const steps = [
      ...plan.map((line) => tap(line, line === 'key enter' ? 'Enter' : line.slice(4))),
      tap('key enter', 'Enter'), // the score line
      ...[...'Ana'].map((character) => ({
        script: `type ${character}`,
        act: (p) => p.keyboard.sendCharacter(character),
      })),
      tap('key enter', 'Enter'),
      tap('key enter', 'Enter'),
      tap('key enter', 'Enter'),
      tap('key j', 'j'),
      tap('key enter', 'Enter'),
    ];
    // What the replay tool's screen holds at the first question and at the name prompt.
    const reference = replay(tool, plan.slice(0, 2), { say: true });
    reference.remove();
    const question = reference.events.filter((event) => event.event === 'say' && event.n === 1 &&
      event.kind === 'line').map((event) => event.text);
    assert.ok(question.length >= 2, 'the first question has its lines');

    // The first question: the large text holds the question and each option, 18 px or more.
    steps[1].before = async (p) => {
      await everySize(p, 'question', (layout, width) => {
        const letters = layout.canvas.width / 80;
        assert.equal(layout.largeText.shown, letters < 7, `large text at letters ${letters} px wide`);
        if (layout.largeText.shown) {
          assert.ok(layout.largeText.fontSize >= 18, `${layout.largeText.fontSize} px`);
          for (const line of shownLines(question)) {
            assert.ok(layout.largeText.lines.includes(line), `"${line}" shown at ${width} px`);
          }
        }
      });
    };
    // The verdict replaces the question in the large text while its tune plays: the text is
    // noted at each wait for sound (the game does not stay there on the unpaced clock).
    const answer = steps[1].act;
    steps[1].act = async (p) => {
      await p.evaluate(() => {
        const pageApi = window.zvPage;
        const setState = pageApi.setState;
        window.zvLargeTextAtSound = [];
        pageApi.setState = function (state, reads) {
          if (state === 'sound') {
            window.zvLargeTextAtSound.push([...document.querySelectorAll('#large-text p')]
              .map((line) => line.textContent));
          }
          return setState.call(this, state, reads);
        };
      });
      await answer(p);
      await waitForRead(p, 3);
      const atSound = await p.evaluate(() => window.zvLargeTextAtSound);
      const verdict = atSound.find((lines) => lines.some((line) => line.includes('BIEN, MUY BIEN')));
      assert.deepEqual(verdict, ['BIEN, MUY BIEN'], JSON.stringify(atSound));
    };
    // The name prompt, with "Ana" typed: the field shows; the large text has the prompt and the name.
    const lastName = plan.length + 4;
    steps[lastName].before = async (p) => {
      await everySize(p, 'name', (layout) => {
        if (layout.largeText.shown) {
          assert.ok(layout.largeText.lines.some((line) => /^NOMBRE:\s+Ana$/.test(line)),
            `the prompt and the name in ${JSON.stringify(layout.largeText.lines)}`);
        }
      });
      assert.ok(await p.evaluate(() => document.getElementById('line-entry').classList.contains('shown')));
    };
    await page.goto(gameUrl(server.origin));
    const { run } = await playGame(page, steps);
    run.remove();
    assert.deepEqual(errors, []);
    await page.close();
  });

test('a desktop window: the large text is off until asked for, and the choice stays', async () => {
  const { server, browser } = shared;
  const { page, errors } = await openPage(browser, server.origin, { viewport: { width: 1280, height: 960 } });
  await page.goto(gameUrl(server.origin));
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await waitForRead(page, 1);
  await page.keyboard.press('Enter');
  await waitForRead(page, 2);
  const pressed = () => page.evaluate(() => document.getElementById('large-text-button').getAttribute('aria-pressed'));
  let layout = await page.evaluate(measureLayout);
  assert.deepEqual(layout.problems, []);
  assert.equal(layout.largeText.shown, false);
  assert.equal(await pressed(), 'false');
  await page.click('#large-text-button');
  await settle(page);
  layout = await page.evaluate(measureLayout);
  assert.deepEqual(layout.problems, []);
  assert.equal(layout.largeText.shown, true);
  assert.ok(layout.largeText.lines.length >= 2, JSON.stringify(layout.largeText.lines));
  assert.equal(await pressed(), 'true');
  assert.ok(await page.evaluate(() => document.activeElement.id === 'keyboard-field'), 'the focus is back');
  if (shots) {
    await page.screenshot({ path: join(shots, 'desktop-1280x960.png') });
  }
  await page.reload();
  await waitForRead(page, 1);
  await settle(page);
  assert.equal((await page.evaluate(measureLayout)).largeText.shown, true);
  assert.equal(await pressed(), 'true');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a phone with a notch: everything inside the safe areas, in both orientations', async () => {
  const { server, browser } = shared;
  const { page, errors } = await openPage(browser, server.origin, {
    viewport: { width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  });
  const cdp = await page.createCDPSession();
  const landscape = { top: 0, right: 47, bottom: 21, left: 47 };
  const portrait = { top: 47, right: 0, bottom: 34, left: 0 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: landscape });
  await page.goto(gameUrl(server.origin));
  await waitForRead(page, 1);
  await page.tap('#touch-bar button[data-key="Enter"]');
  await waitForRead(page, 2);
  await settle(page);
  let layout = await page.evaluate(measureLayout, landscape);
  assert.deepEqual(layout.problems, [], 'landscape');
  assert.ok(layout.beside, 'the panel beside the picture');
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: portrait });
  await settle(page);
  layout = await page.evaluate(measureLayout, portrait);
  assert.deepEqual(layout.problems, [], 'portrait');
  if (shots) {
    await page.screenshot({ path: join(shots, 'notch-390x844.png') });
  }
  assert.deepEqual(errors, []);
  await page.close();
});
