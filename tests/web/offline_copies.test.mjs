// Two copies of the site on two paths of one origin (/a/ and /b/), as a host may serve two
// releases or two games side by side: each copy's offline worker keeps its own store and deletes
// only the older releases of its own copy (stores named after its scope, and stores of the
// earlier naming that hold its page), never the other copy's or another site's; both copies then
// start without a network. In Chromium, whose driver can take the page off the network.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, serve, waitForRead } from './harness.mjs';
import { gameUrl, openPage, site } from './game_driver.mjs';

let root;
let server;
before(async () => {
  root = mkdtempSync(join(tmpdir(), 'zv-copies-'));
  cpSync(site, join(root, 'a'), { recursive: true });
  cpSync(site, join(root, 'b'), { recursive: true });
  writeFileSync(join(root, 'blank.html'), '<!doctype html><title>blank</title>\n');
  server = await serve(root);
});
after(async () => {
  await server?.close();
  rmSync(root, { recursive: true, force: true });
});

const storeNames = (page) => page.evaluate(async () => (await caches.keys()).sort());

// The game's address in the copy at `path` ('/a/').
const copyUrl = (path) => gameUrl(`${server.origin}${path.replace(/\/$/, '')}`);

// Visits the copy at `path` and waits until its worker runs the page.
async function visit(page, path) {
  await page.goto(copyUrl(path));
  await waitForRead(page, 1);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
}

test('two copies of the site on one origin keep their own offline stores', { timeout: 120000 }, async () => {
  const browser = await launch();
  try {
    const { page } = await openPage(browser, server.origin);
    const origin = server.origin;
    const scoped = (path, release) => `zelvorantiquembrasol ${origin}${path} ${release}`;
    // What an origin may hold before: an older release of each copy, stores of the earlier
    // naming of each copy, and another site's store.
    await page.goto(`${origin}/blank.html`);
    const before = {
      [scoped('/a/', '0000000000000000')]: '/a/',
      [scoped('/b/', '0000000000000000')]: '/b/',
      'zelvorantiquembrasol-1111111111111111': '/a/',
      'zelvorantiquembrasol-2222222222222222': '/b/',
      'another-site': '/a/',
    };
    await page.evaluate(async (stores) => {
      for (const [name, path] of Object.entries(stores)) {
        await (await caches.open(name)).put(new URL(path, location.href).href, new Response('old'));
      }
    }, before);

    await visit(page, '/a/');
    const afterA = await storeNames(page);
    const currentA = afterA.find((name) => name.startsWith(scoped('/a/', '')) && !name.endsWith(' 0000000000000000'));
    assert.ok(currentA, `a store of /a/'s release: ${afterA}`);
    assert.deepEqual(afterA, [currentA, scoped('/b/', '0000000000000000'), 'another-site',
      'zelvorantiquembrasol-2222222222222222'].sort(), 'after /a/ is visited');

    await visit(page, '/b/');
    const afterB = await storeNames(page);
    const currentB = afterB.find((name) => name.startsWith(scoped('/b/', '')) && !name.endsWith(' 0000000000000000'));
    assert.ok(currentB, `a store of /b/'s release: ${afterB}`);
    assert.deepEqual(afterB, [currentA, currentB, 'another-site'].sort(), 'after /b/ is visited');

    // Without a network, each copy starts from its own store.
    await page.setOfflineMode(true);
    for (const path of ['/a/', '/b/']) {
      await page.goto(copyUrl(path));
      await waitForRead(page, 1);
      assert.equal(await page.evaluate(() => location.pathname), path);
    }
  } finally {
    await browser.close();
  }
});
