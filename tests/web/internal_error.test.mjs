// A music string the game should never play ends the page as it ends the desktop program: the
// status 70 and the program's internal-error line, here in the page's error report.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, serve } from './harness.mjs';

// What the desktop program prints on standard error for the same string (internal_error_test).
const desktopLine =
  'zelvorantiquembrasol: internal error: a music string was rejected at byte 7 (unknown command)';

let server;
let browser;
before(async () => {
  server = await serve(process.env.ZV_WEB_INTERNAL_ERROR_SITE);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('a rejected music string: status 70 and the desktop line on the page', async () => {
  const page = await browser.newPage();
  const uncaught = [];
  page.on('pageerror', (error) => uncaught.push(error.message));
  await page.goto(server.origin + '/');
  await page.waitForFunction(() => document.documentElement.dataset.zvState === 'ended',
    { polling: 20, timeout: 20000 });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.zvStatus), '70');
  assert.equal(await page.evaluate(() => document.getElementById('error-report').textContent),
    desktopLine);
  assert.ok(await page.evaluate(() => !document.getElementById('ended').hidden),
    'the page says the game ended');
  assert.deepEqual(uncaught, []);
});
