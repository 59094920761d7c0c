// After every control of the page (Voz, Texto grande, Silenciar, Pantalla completa, leaving full
// screen as Esc does, the records download) the keyboard's field has the focus again, so that
// dead keys and input methods keep composing; the game still takes the keys. A press that ends
// off its control leaves the focus there too, so that Enter still reaches the game. In each engine.
import assert from 'node:assert/strict';
import { serve, waitForRead } from './harness.mjs';
import { engineNames, engineTest, launchEngine } from './engines.mjs';
import { gameUrl, openPage, site } from './game_driver.mjs';

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
// What the pointer and the focus did in the page, for the message of a failed check.
const watchEvents = (page) => page.evaluate(() => {
  window.zvEventLog = [];
  for (const type of ['mousedown', 'mouseup', 'click', 'focusin']) {
    document.addEventListener(type, (event) => window.zvEventLog.push(
      `${type} ${event.target.id || event.target.nodeName}` +
      (type === 'focusin' ? '' : ` at ${Math.round(event.clientX)},${Math.round(event.clientY)}`)), true);
  }
});
const eventLog = (page) => page.evaluate(() => window.zvEventLog.splice(0).join('; '));
const centre = (page, id) => page.evaluate((which) => {
  const box = document.getElementById(which).getBoundingClientRect();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}, id);
const settle = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

for (const engine of engineNames) {
  engineTest(`${engine}: the focus goes back to the keyboard's field after each page control`,
    { timeout: 120000 }, async (t) => {
      const server = await serve(site);
      let browser = null; // a launch that fails still lets the server go
      try {
        browser = await launchEngine(engine);
        const { page } = await openPage(browser, server.origin);
        await page.goto(gameUrl(server.origin));
        await waitForRead(page, 1);
        assert.equal(await focused(page), 'keyboard-field', 'at the start');
        await watchEvents(page);
        const after = async (what) => `${what} (${await eventLog(page)})`;
        const controls = await page.evaluate(() => [...document.querySelectorAll('#controls button')]
          .filter((button) => !button.hidden).map((button) => button.id));
        assert.ok(controls.includes('large-text-button') && controls.includes('mute'), controls.join());
        const pressed = (id) => page.evaluate((which) =>
          document.getElementById(which).getAttribute('aria-pressed'), id);
        for (const id of controls) {
          const before = await pressed(id);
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
          assert.equal(await focused(page), 'keyboard-field', await after(`after ${id}`));
          if (id !== 'fullscreen') {
            await page.click(`#${id}`); // back as it was
            await settle(page);
            const events = await eventLog(page);
            assert.equal(await focused(page), 'keyboard-field', `after ${id} again (${events})`);
            assert.equal(await pressed(id), before, `${id} back as it was (${events})`);
          }
        }
        // Pressed on Texto grande, released on the picture: no click, the focus stays.
        const button = await centre(page, 'large-text-button');
        const picture = await centre(page, 'screen');
        await page.mouse.move(button.x, button.y);
        await page.mouse.down();
        await page.mouse.move(picture.x, picture.y);
        await page.mouse.up();
        await settle(page);
        const events = await eventLog(page);
        assert.equal(await focused(page), 'keyboard-field', `after a press ended off its control (${events})`);
        assert.equal(await pressed('large-text-button'), 'false',
          `the press ended off the control: large text stays off (${events})`);
        await page.keyboard.press('Enter');
        assert.equal((await waitForRead(page, 2)).zvReads, '2', 'the game takes the keys');
        await page.close();
      } finally {
        await browser?.close();
        await server.close();
      }
    });
}
