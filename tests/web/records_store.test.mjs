// What the site's storage may hold under the name RECORDS.TXT: a value that is not bytes (left
// by another program or a browser tool) gives error 75 at the open and stays as it was, with the
// list saying it cannot be read; a file of 16 MiB gets its line at its mark and the list shows
// its last entries; and a fault of the game's module is reported on the page. In each engine of
// ZV_WEB_ENGINES.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe } from 'node:test';
import { engineNames, engineTest, launchEngine } from './engines.mjs';
import { serve, waitForRead } from './harness.mjs';
import { gameUrl, listedRecords, openPage, playGame, recordsGameSteps, site, tool } from './game_driver.mjs';
import { planGame } from './replay.mjs';

let server;
let plan;
before(async () => {
  server = await serve(site);
  plan = planGame(tool, () => 'right');
});
after(async () => {
  await server?.close();
});

// Stores a value under RECORDS.TXT before the game starts on `page`: `make` runs in a page of
// the site and returns the value; `argument` is handed to it. (The same page: in some engines'
// drivers each new page is a browser of its own, with a storage of its own.)
async function storeValue(page, make, argument) {
  await page.goto(server.origin + '/');
  await page.evaluate((source, given) => new Promise((resolve, reject) => {
    const value = new Function(`return (${source})`)()(given);
    const request = indexedDB.open('zelvorantiquembrasol', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction('files', 'readwrite');
      transaction.objectStore('files').put(value, 'RECORDS.TXT');
      transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), make.toString(), argument);
}

// The stored value, described: its kind, and its text (a string, a Blob's), number, or the
// length and SHA-256 of its bytes.
async function storedValue(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('zelvorantiquembrasol', 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get('RECORDS.TXT');
      get.onerror = () => reject(get.error);
      get.onsuccess = async () => {
        const value = get.result;
        request.result.close();
        if (value instanceof Blob) {
          resolve({ kind: 'Blob', text: await value.text() });
        } else if (value instanceof ArrayBuffer) {
          const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', value));
          resolve({ kind: 'bytes', length: value.byteLength,
            sha256: [...digest].map((byte) => byte.toString(16).padStart(2, '0')).join('') });
        } else {
          resolve({ kind: typeof value, value });
        }
      };
    };
  }));
}

const earlierLine = '"Luis",150,"12-31-1999"\r\n';

// The values that are not bytes, as another program could leave them. (WebKitGTK under its
// driver refuses to store a Blob: nothing can leave one there.)
const unreadable = [
  { name: 'a string', make: (line) => line, expected: { kind: 'string', value: earlierLine } },
  { name: 'a Blob', make: (line) => new Blob([line]), expected: { kind: 'Blob', text: earlierLine },
    refusedBy: 'webkit' },
  { name: 'a number', make: () => 150, expected: { kind: 'number', value: 150 } },
];

// Records lines of `size` bytes or a little more, and the entries of the lines.
function validLines(size) {
  const lines = [];
  const entries = [];
  let length = 0;
  for (let i = 0; length < size; ++i) {
    entries.push([`Jugador ${i}`, String(140 + (i % 60)), '01-01-2000']);
    const line = `"${entries[i][0]}",${entries[i][1]},"${entries[i][2]}"\r\n`;
    lines.push(line);
    length += line.length;
  }
  return { bytes: Buffer.from(lines.join(''), 'latin1'), entries };
}

for (const engine of engineNames) {
  describe(`${engine}: what the site stores as RECORDS.TXT`, { concurrency: 3 }, () => {
    const launch = () => launchEngine(engine);
    for (const { name, make, expected, refusedBy } of unreadable) {
      engineTest(`${name}: error 75 at the open, the value kept, the list says it cannot read it`,
        { skip: refusedBy === engine && `${engine} does not store ${name}` }, async () => {
        const browser = await launch();
        try {
          const { page, errors } = await openPage(browser, server.origin);
          await storeValue(page, make, earlierLine);
          await page.goto(gameUrl(server.origin));
          const { run } = await playGame(page, recordsGameSteps(plan, 'Ana', { toEnd: false }),
            { recordsFault: 'open:75' });
          run.remove();
          assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent),
            'Error 75 at pgm-ctr: 5');
          assert.deepEqual(await storedValue(page), expected);
          assert.deepEqual(await page.evaluate(() => ['records-unreadable', 'records-empty', 'records-table',
            'download-records'].map((id) => document.getElementById(id).hidden)), [false, true, true, true]);
          assert.deepEqual(errors, []);
        } finally {
          await browser.close();
        }
      });
    }

    engineTest('16 MiB of lines and a mark: the line at the mark, the last entries listed', async () => {
      const browser = await launch();
      try {
        const { bytes: lines, entries } = validLines(16 << 20);
        const { page, errors } = await openPage(browser, server.origin);
        await storeValue(page, (text) => {
          const bytes = Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
          return bytes.buffer;
        }, Buffer.concat([lines, Buffer.from([0x1a])]).toString('base64'));
        await page.goto(gameUrl(server.origin));
        const { run } = await playGame(page, recordsGameSteps(plan, 'Ana'));
        const line = run.records();
        run.remove();
        const written = Buffer.concat([lines, line]);
        assert.deepEqual(await storedValue(page), { kind: 'bytes', length: written.length,
          sha256: createHash('sha256').update(written).digest('hex') });
        await page.waitForFunction((count) => document.querySelectorAll('#records-table tbody tr').length > count,
          { timeout: 10000 }, 1000);
        const rows = await listedRecords(page);
        // The last entries, each whole, in the file's order, the new one last.
        assert.deepEqual(rows, [...entries.slice(-(rows.length - 1)),
          ['Ana', line.toString('latin1').split(',')[1], '01-01-2000']]);
        assert.equal(await page.evaluate(() => document.getElementById('records-partial').hidden), false);
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });

    // A fault of the module while the page holds the records file's lock, once as an abort (the
    // module's memory cannot grow) and once as a trap in a later task.
    const faults = [
      { name: 'an abort', fault: () => { try { Module._malloc(0x7fff0000); } catch { /* reported */ } },
        message: /Aborted\(OOM\)/ },
      { name: 'a trap', fault: () => { setTimeout(() => Module._zv_web_list_records(0x7ffffff0, 64)); },
        message: /out of bounds/i }, // each engine words it its own way
    ];
    for (const { name, fault, message } of faults) {
      engineTest(`${name} of the module: the page reports it and lets go of the lock`, async () => {
        const browser = await launch();
        try {
          const { page } = await openPage(browser, server.origin);
          await page.goto(gameUrl(server.origin));
          await waitForRead(page, 1);
          assert.equal(await page.evaluate(() => zvPage.records.open()), 0);
          await page.evaluate(fault);
          await page.waitForFunction(() => document.documentElement.dataset.zvState === 'ended',
            { timeout: 30000 }); // over 5 s in Firefox on 2 busy cores
          const report = await page.evaluate(() => document.getElementById('error-report').textContent);
          assert.match(report, /^El juego se ha detenido por un fallo\.\nThe game stopped on a fault: /);
          assert.match(report, message);
          assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), false);
          assert.deepEqual(await page.evaluate(async () => (await navigator.locks.query()).held), []);
        } finally {
          await browser.close();
        }
      });
    }
  });
}
