// A whole top-band game on the page with the keyboard, in each browser engine, compared with the
// replay tool's shots at every key read; the name with ñ and á lands in RECORDS.TXT as code page
// 850; after a reload the page lists it and offers the desktop's bytes; with the server gone
// the page starts from the offline worker's store. In Chromium the name is typed with a
// composition (ñ) and a dead key (á), and the site loads nothing from elsewhere and can be
// installed.
import assert from 'node:assert/strict';
import { serve, waitForRead } from './harness.mjs';
import { engineNames, engineTest, launchEngine } from './engines.mjs';
import { downloadedRecords, gameUrl, keyStep, listedRecords, openPage, playGame, site, tool } from './game_driver.mjs';
import { planGame } from './replay.mjs';

// One character of the name as the keyboard gives it: plain keys; through Chromium's DevTools
// protocol (`cdp`) also a composition and a dead key.
function nameStep(character, cdp) {
  const script = `type ${character}`;
  if (cdp && character === 'ñ') {
    return {
      script,
      act: async () => {
        await cdp.send('Input.imeSetComposition', { text: 'n', selectionStart: 1, selectionEnd: 1 });
        await cdp.send('Input.imeSetComposition', { text: 'ñ', selectionStart: 1, selectionEnd: 1 });
        await cdp.send('Input.insertText', { text: 'ñ' });
      },
    };
  }
  if (cdp && character === 'á') {
    return {
      script,
      act: async () => {
        const dead = { key: 'Dead', code: 'BracketLeft', windowsVirtualKeyCode: 219 };
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...dead });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...dead });
        const a = { key: 'á', code: 'KeyA', windowsVirtualKeyCode: 65 };
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'á', unmodifiedText: 'á', ...a });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...a });
      },
    };
  }
  return { script, act: (page) => page.keyboard.type(character) };
}

for (const engine of engineNames) {
  engineTest(`${engine}: a top-band game with the keyboard, its records line, the list, the download, offline`,
    { timeout: 600000 }, async () => {
      const server = await serve(site);
      let browser = null; // a launch that fails still lets the server go
      try {
        browser = await launchEngine(engine);
        await keyboardGame(engine, server, browser);
      } finally {
        await browser?.close();
        await server.close();
      }
    });
}

async function keyboardGame(engine, server, browser) {
  const chromium = engine === 'chromium';
  const { page, outside, errors } = await openPage(browser, server.origin);
  const cdp = chromium ? await page.createCDPSession() : null;
  const plan = planGame(tool, (question) => (question === 4 ? 'wrong' : 'right'));
  const name = 'Iñaki Sánchez';
  const steps = [
    ...plan.map((line) => keyStep(line, line.slice(4))),
    keyStep('key x', 'x'), // the score line
    ...[...name].map((character) => nameStep(character, cdp)),
    keyStep('key enter', 'Enter'),
    keyStep('key x', 'x'),
    keyStep('key x', 'x'),
    keyStep('key j', 'j'),
    keyStep('key x', 'x'),
  ];
  if (chromium && process.env.ZV_WEB_SCREENSHOT) {
    const act = steps[1].act;
    steps[1].act = async (p) => {
      await p.screenshot({ path: process.env.ZV_WEB_SCREENSHOT });
      await act(p);
    };
  }
  await page.goto(gameUrl(server.origin));
  const { run, compared } = await playGame(page, steps);
  const desktopFile = run.records();
  run.remove();
  assert.ok(compared > 60, `${compared} pictures compared`);
  // Code page 850: ñ is A4, á is A0.
  assert.ok(desktopFile.includes(Buffer.from([0x49, 0xa4, 0x61, 0x6b, 0x69, 0x20, 0x53, 0xa0])));
  const score = desktopFile.toString('latin1').split(',')[1];

  // The browser's shortcuts stay with the browser; the game's keys do not.
  const prevented = await page.evaluate(() => {
    const press = (init) => {
      const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    };
    return {
      reload: press({ key: 'r', ctrlKey: true }), close: press({ key: 'w', ctrlKey: true }),
      f5: press({ key: 'F5' }), f11: press({ key: 'F11' }), f12: press({ key: 'F12' }),
      enter: press({ key: 'Enter' }), backspace: press({ key: 'Backspace' }), left: press({ key: 'ArrowLeft' }),
    };
  });
  assert.deepEqual(prevented, { reload: false, close: false, f5: false, f11: false, f12: false,
    enter: true, backspace: true, left: true });

  await page.reload();
  await waitForRead(page, 1);
  await page.waitForFunction(() => !document.getElementById('records-table').hidden);
  assert.deepEqual(await listedRecords(page), [[name, score, '01-01-2000']]);
  assert.deepEqual(await downloadedRecords(page), desktopFile);

  // Offline, from the worker's store: the server is gone.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  if (cdp) {
    const installability = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installability.installabilityErrors, []);
  }
  await server.close();
  await page.reload();
  await waitForRead(page, 1);
  await page.waitForFunction(() => !document.getElementById('records-table').hidden);
  assert.deepEqual(await listedRecords(page), [[name, score, '01-01-2000']]);

  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await page.close();
}
