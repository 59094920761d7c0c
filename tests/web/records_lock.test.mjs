// The records file's lock across tabs: two tabs that end their games together both keep their
// line, also when one of them fails at the write or the close and puts the file back (in
// Chromium and Firefox ESR); and a tab that cannot have the lock within its wait gives the
// report of error 75 with the file as it was.
import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { chromiumTest, engineNames, engineTest, launchEngine } from './engines.mjs';
import { launch, serve } from './harness.mjs';
import { gameUrl, openPage, playGame, recordsGameSteps, site, tool } from './game_driver.mjs';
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
const steps = (name, enter) => recordsGameSteps(plan, name, { enter });

async function storedFile(page) {
  const bytes = await page.evaluate(async () => {
    const value = await new ZvRecordsStore().load();
    return value === null ? null : [...value];
  });
  return bytes === null ? null : Buffer.from(bytes);
}

describe('the records file between tabs', { concurrency: 2 }, () => {
  chromiumTest('two tabs that finish together keep both lines', async () => {
    const browser = await launch();
    try {
      const pages = [await openPage(browser, server.origin), await openPage(browser, server.origin)];
      let arrived = 0;
      let release;
      const together = new Promise((resolve) => { release = resolve; });
      const enterTogether = async (page) => {
        // Each tab takes half a second to store its line: without the lock, both tabs would
        // read the same file and the second would write over the first's line.
        await page.evaluate(() => {
          const write = ZvRecordsStore.prototype.write;
          ZvRecordsStore.prototype.write = async function (...given) {
            await new Promise((resolve) => setTimeout(resolve, 500));
            return write.apply(this, given);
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

  // One tab's append fails once its line is stored (at the write) or once the file is closed
  // (at the close), while the other tab waits for the lock: the undo must run before the other
  // tab has the file, or it takes the other tab's line away with its own.
  const faults = [
    { step: 'write', fault: 'write:61', report: 'Error 61 at pgm-ctr: 6' },
    { step: 'close', fault: 'close:61', report: 'Error 61 at pgm-ctr: 7' },
  ];
  // In the engines whose driver opens the tabs in one browser (WebKitGTK's opens a browser for
  // each, with a storage of its own).
  const tabEngines = engineNames.filter((engine) => engine !== 'webkit');
  for (const [engine, { step, fault, report }] of tabEngines.flatMap((e) => faults.map((f) => [e, f]))) {
    engineTest(`${engine}: a tab that fails at the ${step} while another waits: the other's line kept, once`, async () => {
      const browser = await launchEngine(engine);
      try {
        const [failing, writing] = [await openPage(browser, server.origin), await openPage(browser, server.origin)];
        const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
        await failing.page.goto(server.origin + '/');
        await failing.page.evaluate(async (bytes) => {
          const store = new ZvRecordsStore();
          await store.open();
          await store.write(0, new Uint8Array(bytes));
          store.release();
        }, [...earlier]);
        let failingHolds;
        const held = new Promise((resolve) => { failingHolds = resolve; });
        // The failing tab stores its line only once the other tab waits for the lock, and then
        // its step fails after it was done: the flush (the write step) or the close.
        const failingEnter = async (page) => {
          await page.evaluate((step) => {
            const prototype = ZvRecordsStore.prototype;
            const write = prototype.write;
            prototype.write = async function (...given) {
              while ((await navigator.locks.query()).pending.length === 0) {
                await new Promise((resolve) => setTimeout(resolve, 10));
              }
              prototype.write = write;
              return write.apply(this, given);
            };
            if (step === 'write') {
              const flush = prototype.flush;
              prototype.flush = async function () {
                prototype.flush = flush;
                return (await flush.call(this)) || 61;
              };
            } else {
              const close = prototype.close;
              prototype.close = function () {
                prototype.close = close;
                return close.call(this) || 61;
              };
            }
          }, step);
          await page.keyboard.press('Enter');
          await page.waitForFunction(async () => (await navigator.locks.query()).held.length > 0,
            { polling: 10 });
          failingHolds();
        };
        const writingEnter = async (page) => {
          await held;
          await page.keyboard.press('Enter');
        };
        await Promise.all([failing, writing].map(({ page }) => page.goto(gameUrl(server.origin))));
        const [failed, written] = await Promise.all([
          playGame(failing.page, recordsGameSteps(plan, 'Ana', { enter: failingEnter, toEnd: false }),
            { recordsFault: fault }),
          playGame(writing.page, steps('Eva', writingEnter)),
        ]);
        const line = written.run.records();
        failed.run.remove();
        written.run.remove();
        assert.equal(await failing.page.evaluate(() => document.getElementById('error-report').textContent),
          report);
        const stored = await storedFile(writing.page);
        assert.equal(stored.toString('latin1'), Buffer.concat([earlier, line]).toString('latin1'));
      } finally {
        await browser.close();
      }
    });
  }

  chromiumTest('a lock held elsewhere: error 75 at the open, the file as it was', async () => {
    const browser = await launch();
    try {
      const { page } = await openPage(browser, server.origin);
      const holder = await browser.newPage();
      await holder.goto(server.origin + '/');
      const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
      await holder.evaluate(async (bytes) => {
        const store = new ZvRecordsStore();
        await store.open();
        await store.write(0, new Uint8Array(bytes));
        store.release();
        // Another tab holds the lock and never lets it go.
        navigator.locks.request(store.lockName, () => new Promise(() => {}));
      }, [...earlier]);
      await page.goto(gameUrl(server.origin));
      const started = Date.now();
      const { run } = await playGame(page, recordsGameSteps(plan, 'Ana', { toEnd: false }),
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
