// A whole top-band game on the page with the keyboard, compared with the replay tool's shots at
// every key read; the name typed with a composition (ñ) and a dead key (á) lands in RECORDS.TXT
// as code page 850; after a reload the page lists it and offers the desktop's bytes; the site
// loads nothing from elsewhere, works offline and can be installed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { waitForRead } from './harness.mjs';
import { downloadedRecords, gameUrl, keyStep, listedRecords, openPage, playGame, servedSiteAndBrowser, tool } from './game_driver.mjs';
import { planGame } from './replay.mjs';

const shared = servedSiteAndBrowser();

// One character of the name as the keyboard gives it: plain keys, a composition, a dead key.
function nameStep(character, cdp) {
  const script = `type ${character}`;
  if (character === 'ñ') {
    return {
      script,
      act: async () => {
        await cdp.send('Input.imeSetComposition', { text: 'n', selectionStart: 1, selectionEnd: 1 });
        await cdp.send('Input.imeSetComposition', { text: 'ñ', selectionStart: 1, selectionEnd: 1 });
        await cdp.send('Input.insertText', { text: 'ñ' });
      },
    };
  }
  if (character === 'á') {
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

test('a top-band game with the keyboard, its records line, the list, the download, offline', async () => {
  const { server, browser } = shared;
  const { page, outside, errors } = await openPage(browser, server.origin);
  const cdp = await page.createCDPSession();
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
  if (process.env.ZV_WEB_SCREENSHOT) {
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

  // Offline, from the worker's store.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.setOfflineMode(true);
  await page.reload();
  await waitForRead(page, 1);
  await page.setOfflineMode(false);

  const installability = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installability.installabilityErrors, []);
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await page.close();
});
