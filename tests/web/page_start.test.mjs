// How the page starts, in each engine: under a strict Content-Security-Policy it draws the
// title screen with nothing blocked (an inline script is, as a check of the check); a module
// served with the wrong type, a missing one or a damaged one is said on the page, in Spanish
// and then in English. The players' site has no test hooks; the test site refuses bad values.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';
import { canvasPixels, serve, waitForRead } from './harness.mjs';
import { chromiumTest, engineNames, engineTest, launchEngine } from './engines.mjs';
import { gameUrl, openPage, site, tool } from './game_driver.mjs';
import { replay } from './replay.mjs';

const playerSite = process.env.ZV_WEB_PLAYER_SITE;
const strictPolicy = "script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; report-uri /csp-report";
const copies = [];
after(() => copies.forEach((folder) => rmSync(folder, { recursive: true, force: true })));

// A copy of the test site, changed by `change(folder)`.
function siteCopy(change) {
  const folder = mkdtempSync(join(tmpdir(), 'zv-site-'));
  copies.push(folder);
  cpSync(site, folder, { recursive: true });
  change(folder);
  return folder;
}

const withInlineScript = siteCopy((folder) => {
  const page = join(folder, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace('</head>', '<script>window.zvInline = 1;</script></head>'));
});
const withoutModule = siteCopy((folder) => rmSync(join(folder, 'game-module.wasm')));
const damagedModule = siteCopy((folder) => writeFileSync(join(folder, 'game-module.wasm'),
  Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(64, 0xff)])));

// The page's start-failure message, once it shows: [Spanish, English], or null after `wait` ms.
function failureMessage(page, wait = 15000) {
  return page.waitForFunction(() => {
    const box = document.getElementById('start-failure');
    return box && !box.hidden && [...box.querySelectorAll('p')].map((p) => [p.lang, p.textContent]);
  }, { timeout: wait, polling: 50 });
}

async function messageOf(page) {
  const handle = await failureMessage(page);
  return handle.jsonValue ? handle.jsonValue() : handle;
}

const cases = [
  { name: 'a module served with the wrong type', root: site, options: { types: { '.wasm': 'application/octet-stream' } },
    spanish: /application\/wasm/, english: /application\/wasm/ },
  { name: 'a missing module', root: withoutModule, options: {}, spanish: /falta el módulo/, english: /is missing/ },
  { name: 'a damaged module', root: damagedModule, options: {}, spanish: /dañado/, english: /damaged/ },
];

for (const engine of engineNames) {
  engineTest(`${engine}: the page under a strict Content-Security-Policy, and a start that fails`,
    { timeout: 180000 }, async () => {
      const browser = await launchEngine(engine);
      const servers = [];
      try {
        const served = async (root, options) => {
          const server = await serve(root, options);
          servers.push(server);
          return server;
        };
        const title = replay(tool, ['key j'], { shots: true });
        const titleShot = title.shot('0001.png');
        title.remove();

        let server = await served(site, { headers: { 'Content-Security-Policy': strictPolicy } });
        let { page } = await openPage(browser, server.origin);
        await page.goto(gameUrl(server.origin));
        await waitForRead(page, 1);
        assert.ok(Buffer.compare(await canvasPixels(page), titleShot) === 0, 'the title screen');
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1000)));
        assert.deepEqual(server.requests.filter((path) => path === '/csp-report'), [], 'nothing blocked');
        await page.close();

        server = await served(withInlineScript, { headers: { 'Content-Security-Policy': strictPolicy } });
        ({ page } = await openPage(browser, server.origin));
        await page.goto(gameUrl(server.origin));
        await waitForRead(page, 1);
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
        assert.equal(await page.evaluate(() => typeof window.zvInline), 'undefined', 'the inline script is blocked');
        await page.close();

        for (const failure of cases) {
          server = await served(failure.root, failure.options);
          ({ page } = await openPage(browser, server.origin));
          await page.goto(gameUrl(server.origin));
          const message = await messageOf(page);
          assert.equal(message.length, 2, failure.name);
          assert.equal(message[0][0], 'es', `${failure.name}: Spanish first`);
          assert.match(message[0][1], failure.spanish, failure.name);
          assert.equal(message[1][0], 'en', `${failure.name}: English below`);
          assert.match(message[1][1], failure.english, failure.name);
          assert.ok(await page.evaluate(() => {
            const box = document.getElementById('start-failure').getBoundingClientRect();
            return box.width > 0 && box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
          }), `${failure.name}: the message is in sight`);
          await page.close();
        }
      } finally {
        await browser.close();
        for (const server of servers) {
          await server.close();
        }
      }
    });
}

chromiumTest('the players\' site has no test hooks; the test site refuses bad values', { timeout: 120000 }, async () => {
  const browser = await launchEngine('chromium');
  const players = await serve(playerSite);
  const tests = await serve(site);
  try {
    assert.ok(!readFileSync(join(playerSite, 'zelvorantiquembrasol.js'), 'utf8').includes('start-tick'));
    let { page } = await openPage(browser, players.origin);
    await page.goto(`${players.origin}/?start-tick=0&pace=none&date=99-99-9999`);
    await waitForRead(page, 1);
    assert.deepEqual(await page.evaluate(() => [typeof window.zvTestHooks, zvPage.startTick(), zvPage.paced(),
      zvPage.date()]), ['undefined', -1, true, null]);
    await page.close();

    for (const search of ['start-tick=12x', 'start-tick=1573040', 'date=99-99-9999', 'date=02-29-2001',
      'date=1-01-2000', 'date=12-31-1979', 'pace=none', 'start-tick=0&pace=fast']) {
      ({ page } = await openPage(browser, tests.origin));
      await page.goto(`${tests.origin}/?${search}`);
      const message = await messageOf(page);
      const refused = search.split('&').pop();
      assert.ok(message[0][1].includes(refused) && message[1][1].includes(refused), `${search} refused`);
      await page.close();
    }
    ({ page } = await openPage(browser, tests.origin));
    await page.goto(`${tests.origin}/?start-tick=1573039&date=02-29-2000`);
    await waitForRead(page, 1);
    assert.deepEqual(await page.evaluate(() => [zvPage.startTick(), zvPage.paced(), zvPage.date()]),
      [1573039, true, [2, 29, 2000]]);
    await page.close();
    ({ page } = await openPage(browser, tests.origin));
    await page.goto(`${tests.origin}/?start-tick=0&pace=none`);
    await waitForRead(page, 1);
    assert.deepEqual(await page.evaluate(() => [zvPage.startTick(), zvPage.paced(), zvPage.date()]), [0, false, null]);
    await page.close();
  } finally {
    await browser.close();
    await players.close();
    await tests.close();
  }
});
