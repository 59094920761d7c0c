// A tab killed at any instant of a records append and its undo leaves RECORDS.TXT as it was or
// with the whole line: the page's store (records.js) appends a line over the file's end-of-file
// mark and puts the file back, again and again, and the tab's renderer is crashed at a random
// instant. ZV_WEB_KILLS sets the number of kills (12 by default).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launch, serve } from './harness.mjs';
import { site } from './game_driver.mjs';

const kills = Number(process.env.ZV_WEB_KILLS || 12);
const storeSource = readFileSync(new URL('../../host/web/site/records.js', import.meta.url), 'utf8');

let server;
before(async () => {
  server = await serve(site);
});
after(async () => {
  await server?.close();
});

const earlier = '"Luis",150,"12-31-1999"\r\n';
const line = '"Ana",171,"01-01-2000"\r\n';

// A page of the site without the game: the manifest, with the store's script.
async function storePage(browser) {
  const page = await browser.newPage();
  await page.goto(server.origin + '/manifest.webmanifest');
  await page.addScriptTag({ content: storeSource });
  return page;
}

async function storedText(page) {
  return page.evaluate(async () => {
    const bytes = await new ZvRecordsStore().load();
    return bytes === null ? null : String.fromCharCode(...bytes);
  });
}

test(`a tab killed at ${kills} random instants of an append and its undo`, async () => {
  const browser = await launch();
  const seen = new Map();
  let cycles = 0;
  try {
    for (let kill = 0; kill < kills; ++kill) {
      const page = await storePage(browser);
      // The append's steps as the records rule takes them for a file that ends in its mark:
      // the line over the mark, then the old bytes and length back in one replacement.
      await page.evaluate(async (old, text) => {
        const bytesOf = (string) => Uint8Array.from(string, (c) => c.charCodeAt(0));
        const bytes = bytesOf(text);
        const store = new ZvRecordsStore();
        await store.open();
        await store.replace(0, bytesOf(old));
        store.release();
        window.cycles = 0;
        (async () => {
          for (;;) {
            if (await store.open() !== 0) {
              throw new Error('no open');
            }
            const size = store.size();
            const tail = store.read(Math.max(0, size - 256), 256);
            const position = size - tail.length + tail.indexOf(0x1a);
            const covered = store.read(position, bytes.length).slice();
            if (await store.write(position, bytes) !== 0 || await store.replace(position, covered) !== 0) {
              throw new Error('no store');
            }
            store.release();
            ++window.cycles;
          }
        })();
      }, earlier + '\x1a', line);
      await new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 200));
      cycles += await page.evaluate(() => window.cycles);
      const crashed = new Promise((resolve) => page.once('error', resolve));
      const session = await page.createCDPSession();
      session.send('Page.crash').catch(() => {});
      await crashed;
      await page.close().catch(() => {});

      const check = await storePage(browser);
      const text = await storedText(check);
      await check.close();
      assert.ok(text === earlier + '\x1a' || text === earlier + line, `after kill ${kill + 1}: ${JSON.stringify(text)}`);
      seen.set(text, (seen.get(text) || 0) + 1);
    }
    console.log(`# ${kills} kills after ${cycles} appends and undos: ${seen.get(earlier + '\x1a') || 0} ` +
      `left the old file, ${seen.get(earlier + line) || 0} the file with the line`);
    assert.ok(cycles >= kills, 'the kills came during the appends');
  } finally {
    await browser.close();
  }
});
