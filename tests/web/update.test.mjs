// A new release reaches a player who visited before, whole, with either caching header: the
// site is served as release A, then the server holds release B (written by the build's own site
// script from a changed page). The visit after sees release A from the offline worker and,
// between games only, a button that loads B; the visit after that is B. No page ever holds
// files of both releases: its script and the worklet it loads are of one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { serve, waitForRead } from './harness.mjs';
import { engineNames, engineTest, launchEngine } from './engines.mjs';
import { gameUrl, openPage, site } from './game_driver.mjs';

const source = fileURLToPath(new URL('../../host/web/', import.meta.url));
let scratch;
let releaseB;

// Release B: the same build with a mark at the end of the page's script and of the worklet.
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'zv-release-'));
  const pageSource = join(scratch, 'source');
  cpSync(join(source, 'site'), pageSource, { recursive: true });
  appendFileSync(join(pageSource, 'page.js'), "window.zvRelease = 'B';\n");
  appendFileSync(join(pageSource, 'synth-worklet.js'), '// release B\n');
  releaseB = join(scratch, 'site');
  execFileSync('cmake', [`-DSOURCE=${pageSource}`, `-DICONS=${join(source, '../../data/icons')}`,
    `-DMODULE=${join(dirname(site), 'cmake/host/web/module')}`, `-DSITE=${releaseB}`,
    `-DSYNTH=${join(site, 'synth.wasm')}`, `-DTEST_HOOKS=${join(source, 'test-site/test-hooks.js')}`,
    '-P', join(source, 'write_site.cmake')]);
});
after(() => rmSync(scratch, { recursive: true, force: true }));

// Which release the page runs, by its script and by the worklet it would load now.
const release = (page) => page.evaluate(async () => {
  const worklet = await (await fetch('synth-worklet.js')).text();
  return [window.zvRelease || 'A', worklet.includes('// release B') ? 'B' : 'A'];
});
// Waits for the page to run release B at its first key read; the page may reload on the way.
async function runsReleaseB(page) {
  const end = Date.now() + 15000;
  for (;;) {
    try {
      if (await page.evaluate(() => window.zvRelease === 'B' && document.documentElement.dataset.zvReads === '1' &&
        document.documentElement.dataset.zvState === 'key')) {
        return;
      }
    } catch {
      // the page was between two documents
    }
    if (Date.now() > end) {
      const state = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return JSON.stringify({ release: window.zvRelease || 'A', ...document.documentElement.dataset,
          offer: document.getElementById('update').textContent, waiting: Boolean(registration.waiting),
          installing: Boolean(registration.installing) });
      });
      assert.fail(`release B within 15 s: ${state}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const offered = (page) => page.evaluate(() => !document.getElementById('update').hidden);
// Notes every time the offer of a new release is shown or hidden. Watched from the page's load
// event on, before the offline worker is registered (after the first picture).
const watchOffer = (page) => page.evaluate(() => {
  const button = document.getElementById('update');
  window.zvOfferLog = [];
  new MutationObserver(() => window.zvOfferLog.push(button.hidden ? 'hidden' : 'shown'))
    .observe(button, { attributes: true, attributeFilter: ['hidden'] });
});

for (const engine of engineNames) {
  for (const cacheControl of ['max-age=86400', 'no-cache']) {
    engineTest(`${engine}, ${cacheControl}: a new release reaches the player, whole, between games`,
      { timeout: 180000 }, async () => {
        const browser = await launchEngine(engine);
        const servers = [];
        try {
          for (const path of ['button', 'next visit']) {
            const server = await serve(site, { cacheControl });
            servers.push(server);
            let { page } = await openPage(browser, server.origin);
            await page.goto(gameUrl(server.origin));
            await watchOffer(page);
            await waitForRead(page, 1);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
            assert.deepEqual(await release(page), ['A', 'A'], 'the first visit');
            // The first worker passes through waiting on its way to active: no release to offer.
            assert.deepEqual(await page.evaluate(() => window.zvOfferLog), [], 'the first visit offers nothing');
            await page.goto('about:blank');

            server.root = releaseB;
            await page.goto(gameUrl(server.origin));
            await waitForRead(page, 1);
            await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 15000 });
            assert.deepEqual(await release(page), ['A', 'A'], `${path}: the visit after, from the worker`);
            if (path === 'button') {
              await page.click('#update');
              await runsReleaseB(page);
            } else {
              // In the middle of a game, no offer, and the game's release stays.
              await page.keyboard.press('Enter');
              await waitForRead(page, 2);
              assert.equal(await offered(page), false, 'no offer during a game');
              assert.deepEqual(await release(page), ['A', 'A'], 'during the game');
              // The player leaves: the tab is closed (WebKitWebDriver's page is its browser:
              // it goes to another address instead).
              if (engine === 'webkit') {
                await page.goto('about:blank');
              } else {
                await page.close();
                page = (await openPage(browser, server.origin)).page;
              }
              await page.goto(gameUrl(server.origin));
              await runsReleaseB(page);
            }
            assert.deepEqual(await release(page), ['B', 'B'], `${path}: release B`);
            assert.equal(await offered(page), false, `${path}: nothing more to offer`);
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
}
