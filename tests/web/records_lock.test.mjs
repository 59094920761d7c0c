// The records file's lock across tabs: two tabs that end their games together both keep their
// line, also when one of them fails at the write or the close and puts the file back (in
// Chromium and Firefox ESR); and a tab that cannot have the lock within its wait gives the
// report of error 75 with the file as it was. The same on an insecure origin (plain HTTP to a
// name that is not the local machine's, game.test mapped to the test server), where the browser
// offers no Web Locks and the lock is a lease stored beside the file: two tabs keep both lines,
// a lease left by a tab that ended runs out and is then taken, a tab whose lease ran out and was
// taken changes nothing, and a lease held for good is error 75.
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

// The test server's origin by another name, which makes it an insecure one for Chromium.
const insecureOrigin = () => `http://game.test:${new URL(server.origin).port}`;
const launchInsecure = () => launch(['--host-resolver-rules=MAP game.test 127.0.0.1']);

// Checks that the page at `origin` is in the context the test means: secure with Web Locks, or
// insecure without them.
async function assertContext(page, secure) {
  const context = await page.evaluate(() => ({ secure: isSecureContext, locks: !!navigator.locks }));
  assert.deepEqual(context, { secure, locks: secure }, 'the page is in the context the test means');
}

const origins = [
  { what: 'secure', origin: () => server.origin, start: () => launch(), secure: true },
  { what: 'insecure', origin: insecureOrigin, start: launchInsecure, secure: false },
];

describe('the records file between tabs', { concurrency: 2 }, () => {
  for (const { what, origin: originOf, start, secure } of origins) {
    chromiumTest(`two tabs that finish together keep both lines (${what} origin)`, async () => {
      const origin = originOf();
      const browser = await start();
      try {
        const pages = [await openPage(browser, origin), await openPage(browser, origin)];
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
        await Promise.all(pages.map(({ page }) => page.goto(gameUrl(origin))));
        await assertContext(pages[0].page, secure);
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
  }

  chromiumTest('insecure origin: a lease left by a tab that ended is taken once it has run out', async () => {
    const browser = await launchInsecure();
    try {
      const { page } = await openPage(browser, insecureOrigin());
      await page.goto(insecureOrigin() + '/');
      await assertContext(page, false);
      const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
      const result = await page.evaluate(async (bytes) => {
        const first = new ZvRecordsStore();
        await first.open();
        await first.write(0, new Uint8Array(bytes));
        // The tab ends here, its lease never let go: the next open waits for it to run out.
        first.letGo = null;
        const started = Date.now();
        const next = new ZvRecordsStore();
        const opened = await next.open();
        const waited = Date.now() - started;
        const wrote = await next.write(bytes.length, new TextEncoder().encode('"Eva",150,"01-01-2000"\r\n'));
        next.release();
        return { opened, wrote, waited, leaseTime: next.leaseTime };
      }, [...earlier]);
      assert.equal(result.opened, 0);
      assert.equal(result.wrote, 0);
      // Not before the lease has run out, and not much after (3.1 s after a lease of 2 s was seen
      // on 2 busy cores).
      assert.ok(result.waited >= result.leaseTime - 200 && result.waited < result.leaseTime + 3000,
        `waited ${result.waited} ms for a lease of ${result.leaseTime} ms`);
      assert.equal((await storedFile(page)).toString('latin1'),
        earlier.toString('latin1') + '"Eva",150,"01-01-2000"\r\n');
    } finally {
      await browser.close();
    }
  });

  chromiumTest('insecure origin: a tab whose lease ran out and was taken changes nothing', async () => {
    const browser = await launchInsecure();
    try {
      const { page } = await openPage(browser, insecureOrigin());
      await page.goto(insecureOrigin() + '/');
      const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
      const results = await page.evaluate(async (bytes) => {
        const stalled = new ZvRecordsStore();
        await stalled.open();
        await stalled.write(0, new Uint8Array(bytes));
        // It stalls past its lease, and another tab takes the lease and writes.
        await new Promise((resolve) => setTimeout(resolve, stalled.leaseTime + 100));
        const other = new ZvRecordsStore();
        const opened = await other.open();
        const line = new TextEncoder().encode('"Eva",150,"01-01-2000"\r\n');
        await other.write(bytes.length, line);
        // The stalled tab goes on: its changes fail, the other's line stays.
        const wrote = await stalled.write(bytes.length, new TextEncoder().encode('"Ana",150,"01-01-2000"\r\n'));
        const truncated = await stalled.truncate(0);
        const removed = await stalled.remove();
        stalled.release();
        other.release();
        return { opened, wrote, truncated, removed };
      }, [...earlier]);
      assert.deepEqual(results, { opened: 0, wrote: 75, truncated: 75, removed: 75 });
      assert.equal((await storedFile(page)).toString('latin1'),
        earlier.toString('latin1') + '"Eva",150,"01-01-2000"\r\n');
    } finally {
      await browser.close();
    }
  });

  chromiumTest('insecure origin: a lease held for good is error 75 at the open, the file as it was', async () => {
    const browser = await launchInsecure();
    try {
      const { page } = await openPage(browser, insecureOrigin());
      const holder = await browser.newPage();
      await holder.goto(insecureOrigin() + '/');
      const earlier = Buffer.from('"Luis",150,"12-31-1999"\r\n', 'latin1');
      await holder.evaluate(async (bytes) => {
        const store = new ZvRecordsStore();
        await store.open();
        await store.write(0, new Uint8Array(bytes));
        // Another tab holds the lease and keeps renewing it, as each change does.
        setInterval(() => store.change((files) => files.get(store.fileName)), 200);
      }, [...earlier]);
      await page.goto(gameUrl(insecureOrigin()));
      const { run } = await playGame(page, recordsGameSteps(plan, 'Ana', { toEnd: false }),
        { recordsFault: 'open:75' });
      run.remove();
      assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent),
        'Error 75 at pgm-ctr: 5');
      assert.deepEqual(await storedFile(holder), earlier);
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
