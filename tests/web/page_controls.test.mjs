// After every control of the page (Voz, Texto grande, Silenciar, Pantalla completa, leaving full
// screen as Esc does, the records download) the keyboard's field has the focus again, so that
// dead keys and input methods keep composing; the game still takes the keys. In each engine.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serve, waitForRead } from './harness.mjs';
import { engineNames, launchEngine } from './engines.mjs';
import { gameUrl, openPage, site } from './game_driver.mjs';

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const settle = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

for (const engine of engineNames) {
  test(`${engine}: the focus goes back to the keyboard's field after each page control`,
    { timeout: 120000 }, async (t) => {
      const server = await serve(site);
      const browser = await launchEngine(engine);
      try {
        const { page } = await openPage(browser, server.origin);
        await page.goto(gameUrl(server.origin));
        await waitForRead(page, 1);
        assert.equal(await focused(page), 'keyboard-field', 'at the start');
        const controls = await page.evaluate(() => [...document.querySelectorAll('#controls button')]
          .filter((button) => !button.hidden).map((button) => button.id));
        assert.ok(controls.includes('large-text-button') && controls.includes('mute'), controls.join());
        for (const id of controls) {
          await page.click(`#${id}`);
          await settle(page);
          if (id === 'fullscreen') {
            // Entering may be refused where the engine has no screen to fill; leaving is what
            // Esc does: the browser leaves full screen, the page hears fullscreenchange.
            const entered = await page.evaluate(() => new Promise((resolve) => {
              if (document.fullscreenElement) {
                resolve(true);
              } else {
                document.addEventListener('fullscreenchange', () => resolve(true), { once: true });
                setTimeout(() => resolve(Boolean(document.fullscreenElement)), 2000);
              }
            }));
            t.diagnostic(`full screen entered: ${entered}`);
            assert.equal(await focused(page), 'keyboard-field', `in full screen (entered: ${entered})`);
            if (entered) {
              await page.evaluate(() => document.exitFullscreen());
              await page.waitForFunction(() => document.fullscreenElement === null);
              await settle(page);
              assert.equal(await focused(page), 'keyboard-field', 'after leaving full screen');
            }
          }
          assert.equal(await focused(page), 'keyboard-field', `after ${id}`);
          if (id !== 'fullscreen') {
            await page.click(`#${id}`); // back as it was
            await settle(page);
            assert.equal(await focused(page), 'keyboard-field', `after ${id} again`);
          }
        }
        await page.keyboard.press('Enter');
        assert.equal((await waitForRead(page, 2)).zvReads, '2', 'the game takes the keys');
        await page.close();
      } finally {
        await browser.close();
        await server.close();
      }
    });
}
