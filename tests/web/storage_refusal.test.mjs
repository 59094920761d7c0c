// When the site's storage is refused (private mode: IndexedDB cannot be opened) or full (the
// quota), the game ends with the desktop's error report on the page, the picture and the exit
// status of the replay tool with the same fault, and nothing stored before is lost.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch, serve, waitForRead } from './harness.mjs';
import { gameUrl, keyStep, listedRecords, openPage, playGame, recordsGameSteps, site, tool } from './game_driver.mjs';
import { planGame } from './replay.mjs';

let server;
before(async () => {
  server = await serve(site);
});
after(async () => {
  await server?.close();
});

// A top-band game whose records line cannot be written: returns the page's error report.
async function refusedGame(page, fault) {
  const steps = [
    ...planGame(tool, () => 'right').map((line) => keyStep(line, line.slice(4))),
    keyStep('key x', 'x'), // the score line
    keyStep('key A', 'A'),
    keyStep('key enter', 'Enter'),
  ];
  await page.goto(gameUrl(server.origin));
  const { run } = await playGame(page, steps, { recordsFault: fault });
  const report = run.events.find((event) => event.event === 'error').report;
  run.remove();
  assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent), report);
  assert.ok(await page.evaluate(() => !document.getElementById('ended').hidden), 'the page says the game ended');
  return report;
}

const earlierFile = Buffer.from('"Luis",150,"12-31-1999"\r\n\x1a', 'latin1');

async function storedFile(page) {
  const text = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('zelvorantiquembrasol', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get('RECORDS.TXT');
      get.onsuccess = () => resolve(get.result === undefined ? null :
        btoa(String.fromCharCode(...new Uint8Array(get.result))));
      get.onerror = () => reject(get.error);
    };
  }));
  return text === null ? null : Buffer.from(text, 'base64');
}

// An earlier game's file, stored the ordinary way from `first`, a page of the site.
async function storeEarlierFile(first) {
  await first.goto(server.origin + '/');
  await first.evaluate((bytes) => new Promise((resolve, reject) => {
    const request = indexedDB.open('zelvorantiquembrasol', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => {
      const transaction = request.result.transaction('files', 'readwrite');
      transaction.objectStore('files').put(new Uint8Array(bytes).buffer, 'RECORDS.TXT');
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    };
  }), [...earlierFile]);
}

describe('storage failures', { concurrency: 3 }, () => {
  test('storage refused: the report of error 75 at the open', async () => {
    const browser = await launch();
    try {
      const { page, outside } = await openPage(browser, server.origin);
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () {
          throw new DOMException('The user denied permission to access the database.', 'SecurityError');
        };
      });
      assert.equal(await refusedGame(page, 'open:75'), 'Error 75 at pgm-ctr: 5');
      assert.deepEqual(outside, []);
    } finally {
      await browser.close();
    }
  });

  test('storage full: the report of error 61 at the write, the earlier file kept', async () => {
    const browser = await launch();
    try {
      const first = await browser.newPage();
      await storeEarlierFile(first);
      await first.close();

      const { page, outside } = await openPage(browser, server.origin);
      await page.evaluateOnNewDocument(() => {
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
      });
      assert.equal(await refusedGame(page, 'write:61'), 'Error 61 at pgm-ctr: 6');
      assert.deepEqual(outside, []);
      await page.close();

      const check = await browser.newPage();
      await check.goto(gameUrl(server.origin));
      await waitForRead(check, 1);
      assert.deepEqual(await storedFile(check), earlierFile);
      await check.waitForFunction(() => !document.getElementById('records-table').hidden);
      assert.deepEqual(await listedRecords(check), [['Luis', '150', '12-31-1999']]);
    } finally {
      await browser.close();
    }
  });

  // The line is stored, the close fails, and the storage is full from then on: the file cannot
  // be put back, and the report says that it holds the line.
  test('storage full while a failed close is undone: the report says the file holds the line', async () => {
    const browser = await launch();
    try {
      const { page } = await openPage(browser, server.origin);
      await storeEarlierFile(page);
      const enter = async (p) => {
        await p.evaluate(() => {
          const close = ZvRecordsStore.prototype.close;
          ZvRecordsStore.prototype.close = function () {
            IDBObjectStore.prototype.put = function () {
              throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };
            return close.call(this) || 61;
          };
        });
        await p.keyboard.press('Enter');
      };
      await page.goto(gameUrl(server.origin));
      const { run } = await playGame(page, recordsGameSteps(planGame(tool, () => 'right'), 'A',
        { enter, toEnd: false }), { recordsFault: 'close:61' });
      run.remove();
      assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent),
        'Error 61 at pgm-ctr: 7\nRECORDS.TXT could not be put back: it still holds the unsaved line');
      // Two lines on the page, as on standard error.
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('error-report')).whiteSpace),
        'pre-line');
      const stored = (await storedFile(page)).toString('latin1');
      assert.match(stored, /^"Luis",150,"12-31-1999"\r\n"A",\d+,"01-01-2000"\r\n$/);
    } finally {
      await browser.close();
    }
  });
});
