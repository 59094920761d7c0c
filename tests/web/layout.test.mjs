// The page on the screens players have: phones and tablets (Chromium's touch emulation at their
// device pixel ratios) and desktop windows (Chromium, Firefox ESR and WebKitGTK). One top-band
// game each, measured during every question, at the score and at the name prompt, at every size
// in turn: the screen's first line in sight (in the large text where it shows, else in a picture
// whose letters are 7 CSS px wide or more), every control of a touch screen 44 × 44 CSS px or
// more, the picture the largest 4:3 its room holds, nothing outside the viewport. At the first
// question the picture on the screen is checked pixel by pixel against the replay tool's shot:
// scaled sharp. On the phones, options are answered by a tap on their line in the large text, and
// at the name prompt the device's keyboard rises. Then a desktop window, where the large text
// waits to be asked for and the choice stays, and a phone with a notch. Screenshots of each go to
// ZV_WEB_LAYOUT_SHOTS when it is set.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { readPage, waitForRead } from './harness.mjs';
import { chromiumTest, engineNames, engineTest, launchEngine } from './engines.mjs';
import { gameUrl, openPage, playGame, servedSiteAndBrowser, tool } from './game_driver.mjs';
import { measureLayout } from './layout.mjs';
import { planGame, replay } from './replay.mjs';

const shared = servedSiteAndBrowser();
const sharpCheck = process.env.ZV_SHARP_CHECK;
const shots = process.env.ZV_WEB_LAYOUT_SHOTS;
if (shots) {
  mkdirSync(shots, { recursive: true });
}

// [width, height, device pixel ratio]
const touchSizes = [[360, 640, 3], [375, 667, 2], [412, 915, 2.625], [280, 653, 3], [844, 330, 3],
  [640, 360, 3], [744, 1133, 2], [1133, 744, 2], [430, 932, 3]];
const desktopSizes = [[1366, 657, 1], [1920, 955, 1], [2560, 1440, 1]];
const settle = (page) => readPage(page, () => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));
const oneSpaced = (text) => text.replace(/\s+/g, ' ').trim();

// The screen's rows at each key read of `plan`, from the replay tool.
function screensOf(lines) {
  const run = replay(tool, lines);
  run.remove();
  return run.events.filter((event) => event.event === 'read').map((event) => event.screen);
}

// The picture on the page's screenshot is the replay tool's `shot` scaled sharp (where the
// device pixels are whole); returns the check's line.
async function checkSharp(page, shot, name) {
  const where = () => readPage(page, () => {
    const canvas = document.querySelector('#stage canvas:not([hidden])');
    const c = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return [c.left, c.top, c.width, c.height].map((value) => value * ratio)
      .concat([canvas.width, canvas.height, canvas.id, ratio]);
  });
  const measured = await where();
  const picture = measured.slice(0, 4);
  // A CSS size is kept in 64ths of a pixel; a fractional device pixel ratio puts no element on
  // whole device pixels.
  if (!Number.isInteger(measured[7]) || picture.some((value) => Math.abs(value - Math.round(value)) > 0.1)) {
    return null;
  }
  const file = join(shots || '/tmp', `${name}.png`);
  await page.screenshot({ path: file });
  const result = spawnSync(sharpCheck, [file, shot, ...picture.map((value) => String(Math.round(value)))],
    { encoding: 'utf8' });
  assert.equal(result.status, 0, `${name}: ${result.stdout}${result.stderr} (${measured} then ${await where()})`);
  const whole = Math.round(picture[2]) % 640 === 0;
  const mixed = Number(/mixed (\d+)/.exec(result.stdout)[1]);
  assert.equal(mixed > 0, !whole, `${name}: ${result.stdout} (a picture ${picture[2]} px wide)`);
  return result.stdout.trim();
}

// Measures the page at each size in turn, at one moment of the game: `rows` the screen's rows
// (the replay tool's), `touch` for the phones and tablets. Returns the measures by size.
async function everySize(page, sizes, { engine, moment, rows, touch, shot }) {
  const screenLines = rows.map(oneSpaced).filter((row) => row !== '');
  const heading = screenLines[0] && /^¿\w+\?$/.test(screenLines[0]) ? 1 : 0;
  const measures = {};
  // Through every size and back to the first (a device turned round and back).
  for (const [width, height, ratio] of [...sizes, sizes[0]]) {
    const size = `${width}x${height}`;
    await page.setViewport(touch ? { width, height, hasTouch: true, isMobile: true, deviceScaleFactor: ratio }
      : { width, height });
    await settle(page);
    const layout = await readPage(page, measureLayout);
    const where = `${moment} at ${size}`;
    assert.deepEqual(layout.problems, [], where);
    const large = layout.largeText;
    if (large.shown) {
      assert.ok(large.fontSize >= 18, `${where}: the large text at ${large.fontSize} px`);
      if (screenLines.length > heading) {
        assert.equal(large.first.text, screenLines[heading], `${where}: the first line`);
        assert.ok(large.first.inSight, `${where}: "${large.first.text}" is not in sight`);
      }
      // Where the text goes on below the panel, a sign says so (not while a line is typed: the
      // typed row is the last and in sight).
      assert.equal(large.more, large.below && !large.typed, `${where}: the sign that more follows`);
    } else {
      assert.ok(layout.canvas.width / 80 >= 7, `${where}: letters ${layout.canvas.width / 80} px wide and no large text`);
    }
    if (shot && sharpCheck) {
      await checkSharp(page, shot, `${engine}-sharp-${moment}-${size}`);
    }
    if (shots && /^(question-1|question-9|score|name)$/.test(moment)) {
      await page.screenshot({ path: join(shots, `${engine}-${moment}-${size}.png`) });
    }
    measures[size] = layout;
  }
  return measures;
}

// The steps of a top-band game (`plan`, all right answers) and its name, each key by `press`,
// with a measure of every size at every question, at the score and at the name prompt; `name`
// is typed, and `atName` runs at the name prompt after the measures.
// `answer(page, digit, question)` answers a question (by default `press`).
function measuredGame(plan, { engine, press, answer = press, type, sizes, touch, atName = async () => {} }) {
  let question = 0;
  const steps = [
    ...plan.map((line) => {
      const key = line.slice(4);
      if (!/^[1-4]$/.test(key)) {
        return { script: line, act: (p) => press(p, key) };
      }
      const number = ++question;
      return { script: line, act: (p) => answer(p, key, number) };
    }),
    { script: 'key enter', act: (p) => press(p, 'enter') }, // the score line
    ...[...'Ana'].map((character) => ({ script: `type ${character}`, act: (p) => type(p, character) })),
    { script: 'key enter', act: (p) => press(p, 'enter') },
    { script: 'key enter', act: (p) => press(p, 'enter') },
    { script: 'key enter', act: (p) => press(p, 'enter') },
    { script: 'key j', act: (p) => press(p, 'j') },
    { script: 'key enter', act: (p) => press(p, 'enter') },
  ];
  const screens = screensOf(steps.map((step) => step.script));
  const named = plan.length + 4; // the Enter after the name
  for (let question = 1; question <= 19; ++question) {
    const i = 2 * question - 1;
    steps[i].before = (p, { shot }) => everySize(p, sizes, {
      engine,
      moment: `question-${question}`, rows: screens[i], touch, shot: question === 1 ? shot : null,
    });
  }
  let atScore = null;
  steps[plan.length].before = async (p) => {
    atScore = await everySize(p, sizes, { engine, moment: 'score', rows: screens[plan.length], touch });
  };
  steps[named].before = async (p) => {
    const measures = await everySize(p, sizes, { engine, moment: 'name', rows: screens[named], touch });
    for (const [size, layout] of Object.entries(measures)) {
      // The name field takes no room from the picture where the touch bar had it.
      assert.ok(layout.canvas.width >= atScore[size].canvas.width - 0.5,
        `name at ${size}: the picture ${layout.canvas.width} px wide, ${atScore[size].canvas.width} at the score`);
      if (layout.largeText.shown) {
        assert.ok(layout.largeText.typed && layout.largeText.typed.inSight && /^NOMBRE: Ana$/.test(layout.largeText.typed.text),
          `name at ${size}: the typed row ${JSON.stringify(layout.largeText.typed)}`);
        assert.ok(layout.largeText.lines.some((line) => /HAS LOGRADO/.test(line)), `name at ${size}: the score line`);
      }
    }
    await atName(p);
  };
  return steps;
}

chromiumTest('phones and tablets: every question, the score and the name prompt in sight at every size; options tapped; the keyboard up',
  { timeout: 600000 }, async () => {
    const { server, browser } = shared;
    const [width, height, ratio] = touchSizes[0];
    const { page, errors } = await openPage(browser, server.origin, {
      viewport: { width, height, hasTouch: true, isMobile: true, deviceScaleFactor: ratio },
    });
    const plan = planGame(tool, () => 'right', 'key enter');
    let optionTaps = 0;
    const steps = measuredGame(plan, {
      engine: 'chromium',
      sizes: touchSizes,
      touch: true,
      press: (p, key) => p.tap(`#touch-bar button[data-key="${key === 'enter' ? 'Enter' : key}"]`),
      // The odd questions answered by a tap on the option's line in the large text, the rest on
      // the touch bar.
      answer: async (p, digit, question) => {
        if (question % 2 === 0) {
          await p.tap(`#touch-bar button[data-key="${digit}"]`);
          return;
        }
        ++optionTaps;
        await p.tap(`#large-text p[data-option="${digit}"]`);
      },
      type: (p, character) => p.keyboard.sendCharacter(character),
      // The device's keyboard rises: the page's viewport goes from 360 x 640 to 360 x 330.
      atName: async (p) => {
        await p.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
        await settle(p);
        await p.setViewport({ width: 360, height: 330, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
        await settle(p);
        const up = await readPage(p, measureLayout);
        assert.deepEqual(up.problems, [], 'the keyboard up');
        assert.ok(up.largeText.typed.inSight && up.largeText.typed.text === 'NOMBRE: Ana',
          `the keyboard up: the typed row ${JSON.stringify(up.largeText.typed)}`);
        assert.ok(up.largeText.lines.some((line) => /HAS LOGRADO/.test(line)), 'the keyboard up: the score line');
        const field = await readPage(p, () => {
          const f = document.getElementById('keyboard-field');
          const r = f.getBoundingClientRect();
          return { focused: document.activeElement === f, top: r.top, bottom: r.bottom, height: r.height,
            placeholder: f.placeholder };
        });
        assert.ok(field.focused && field.top >= 0 && field.bottom <= 330 && field.height >= 44,
          `the keyboard up: the field ${JSON.stringify(field)}`);
        assert.equal(field.placeholder, '', 'no placeholder once the name is typed');
        if (shots) {
          await p.screenshot({ path: join(shots, 'name-keyboard-up-360x330.png') });
        }
        await p.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
        await settle(p);
        const down = await readPage(p, measureLayout);
        assert.deepEqual(down.problems, [], 'the keyboard down again');
        assert.ok(down.canvas && down.canvas.width > 300, `the keyboard down again: the picture ${JSON.stringify(down.canvas)}`);
      },
    });
    await page.goto(gameUrl(server.origin));
    const { run } = await playGame(page, steps);
    run.remove();
    assert.equal(optionTaps, 10);
    assert.deepEqual(errors, []);
    await page.close();
  });

for (const engine of engineNames) {
  engineTest(`${engine}: desktop windows: every question, the score and the name prompt at every size`,
    { timeout: 600000 }, async () => {
      const browser = engine === 'chromium' ? shared.browser : await launchEngine(engine);
      try {
        const { page, errors } = await openPage(browser, shared.server.origin, {
          viewport: { width: desktopSizes[0][0], height: desktopSizes[0][1] },
        });
        const plan = planGame(tool, () => 'right', 'key enter');
        const steps = measuredGame(plan, {
          engine,
          sizes: desktopSizes,
          touch: false,
          press: (p, key) => p.keyboard.press(key === 'enter' ? 'Enter' : key),
          type: (p, character) => p.keyboard.type(character),
        });
        await page.goto(gameUrl(shared.server.origin));
        const { run } = await playGame(page, steps);
        run.remove();
        assert.deepEqual(errors, []);
        await page.close();
      } finally {
        if (engine !== 'chromium') {
          await browser.close();
        }
      }
    });
}

chromiumTest('a desktop window: the large text is off until asked for, and the choice stays', async () => {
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

chromiumTest('a phone with a notch: everything inside the safe areas, in both orientations', async () => {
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
