// The records file's lock across tabs: two tabs that end their games together both keep their
// line, and a tab that cannot have the lock within its wait gives the report of error 75 with
// the file as it was.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch, serve } from './harness.mjs';
import { gameUrl, keyStep, openPage, playGame, site, tool } from './game_driver.mjs';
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

// A top-band game up to the name `name`; `enter` presses the Enter that writes the line.
function steps(name, enter) {
  return [
    ...plan.map((line) => keyStep(line, line.slice(4))),
    keyStep('key x', 'x'), // the score line
    ...[...name].map((character) => keyStep(`key ${character}`, character)),
    { script: 'key enter', act: enter },
    keyStep('key x', 'x'),
    keyStep('key x', 'x'),
    keyStep('key x', 'x'), // leaves at the replay prompt
  ];
}

async function storedFile(page) {
  const bytes = await page.evaluate(async () => {
    const value = await new ZvRecordsStore().load();
    return value === null ? null : [...value];
  });
  return bytes === null ? null : Buffer.from(bytes);
}

describe('the records file between tabs', { concurrency: 2 }, () => {
  test('two tabs that finish together keep both lines', async () => {
    const browser = await launch();
    try {
      const pages = [await openPage(browser, server.origin), await openPage(browser, server.origin)];
      let arrived = 0;
      let release;
      const together = new Promise((resolve) => { release = resolve; });
      const enterTogether = async (page) => {
        // Each store takes half a second to store the bytes: without the lock, both tabs would
        // read the same file and the second would write over the first's line.
        await page.evaluate(() => {
          const flush = ZvRecordsStore.prototype.flush;
          ZvRecordsStore.prototype.flush = async function () {
            await new Promise((resolve) => setTimeout(resolve, 500));
            return flush.call(this);
          };
        });
        if (++arrived === 2) {
          release();
        }
        await together;
        await page.keyboard.press('Enter');
      };
      await Promise.all(pages.map(({ page }) => page.goto(gameUrl(server.origin))));
      const runs = await Promise.all([
        playGame(pages[0].page, steps('Ana', enterTogether)),
        playGame(pages[1].page, steps('Eva', enterTogether)),
      ]);
      const lines = runs.map(({ run }) => run.records());
      runs.forEach(({ run }) => run.remove());
      const stored = await storedFile(pages[0].page);
      assert.ok(stored.equals(Buffer.concat(lines)) || stored.equals(Buffer.concat([lines[1], lines[0]])),
        `both lines kept: ${JSON.stringify(stored.toString('latin1'))}`);
    } finally {
      await browser.close();
    }
  });

  test('a lock held elsewhere: error 75 at the open, the file as it was', async () => {
    const browser = await launch();
    try {
      const { page } = await openPage(browser, server.origin);
      const holder = await browser.newPage();
      await holder.goto(server.origin + '/');
      const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
      await holder.evaluate(async (bytes) => {
        const store = new ZvRecordsStore();
        await store.open();
        store.write(0, new Uint8Array(bytes));
        await store.flush();
        store.close();
        // Another tab holds the lock and never lets it go.
        navigator.locks.request(store.lockName, () => new Promise(() => {}));
      }, [...earlier]);
      await page.goto(gameUrl(server.origin));
      const started = Date.now();
      const { run } = await playGame(page, steps('Ana', (p) => p.keyboard.press('Enter')).slice(0, -3),
        { recordsFault: 'open:75' });
      run.remove();
      assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent),
        'Error 75 at pgm-ctr: 5');
      assert.ok(Date.now() - started < 60000);
      assert.deepEqual(await storedFile(holder), earlier);
    } finally {
      await browser.close();
    }
  });
});
