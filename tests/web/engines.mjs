// The three browser engines behind one small interface, so that a test plays the same game in
// each: Debian's Chromium (puppeteer-core over its DevTools protocol), Firefox ESR (puppeteer-core
// over WebDriver BiDi) and WebKitGTK (WebKitWebDriver, W3C WebDriver, on a private Xvfb display).
// A browser has newPage() and close(); a page has the part of puppeteer's page the tests use:
// goto, reload, evaluate, waitForFunction, click, keyboard.press/type, mouse.move/down/up,
// setViewport, screenshot, close.
//   ZV_WEB_ENGINES=chromium,firefox,webkit (the default: all three)
// tests/web/run plays a file's tests in two kinds of process, side by side: those that play in
// each engine, in one process for each engine (ZV_WEB_GROUP=engines), and those that always use
// Chromium, in one more (ZV_WEB_GROUP=chromium). Without ZV_WEB_GROUP a file runs all of them.
import { AsyncLocalStorage } from 'node:async_hooks';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { launch as launchChromium, pollPage } from './harness.mjs';
import { launchWebKit } from './webkit.mjs';

const group = process.env.ZV_WEB_GROUP || 'all';
if (!['all', 'engines', 'chromium'].includes(group)) {
  throw new Error(`unknown ZV_WEB_GROUP ${group}: all, engines or chromium`);
}

// The engines the tests that play in each engine play in.
export const engineNames = group === 'chromium' ? [] : (process.env.ZV_WEB_ENGINES || 'chromium,firefox,webkit')
  .split(',').map((name) => name.trim()).filter((name) => name !== '');
// A test that always uses Chromium, in a file whose other tests play in each engine: left out
// of the engines' processes.
export function chromiumTest(...given) {
  if (group !== 'engines') {
    test(...given);
  }
}

// The browsers launched by the engine test that runs (engineTest), to ask them for their faults.
const launchedByTest = new AsyncLocalStorage();

const launchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

export async function launchEngine(name) {
  if (!launchers[name]) {
    throw new Error(`unknown browser engine ${name}`);
  }
  const browser = await launchers[name]();
  launchedByTest.getStore()?.push(browser);
  return browser;
}

// A test that launches its browsers with launchEngine. When it fails while one of them says that
// the engine itself failed (engineFaults(): WebKitGTK's X server, driver or web process), it is
// run once more from the start, the reason in its diagnostics; faults of a test that passes are
// said there too.
export function engineTest(name, options, fn = options) {
  test(name, typeof options === 'function' ? {} : options, async (t) => {
    for (let run = 1; ; ++run) {
      const browsers = [];
      const faults = () => browsers.flatMap((browser) => browser.engineFaults?.() ?? []);
      try {
        await launchedByTest.run(browsers, () => fn(t));
      } catch (error) {
        if (run > 1 || faults().length === 0) {
          throw error;
        }
        t.diagnostic(`run again: the engine failed (${faults().join('; ')}); the test failed with: ${error.message}`);
        continue;
      }
      if (faults().length > 0) {
        t.diagnostic(`the engine failed (${faults().join('; ')}); the test passed all the same`);
      }
      return;
    }
  });
}

async function launchFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'zv-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'],
      { encoding: 'utf8' }).trim(),
    headless: true,
    userDataDir: profile,
    timeout: 120000, // as Chromium's
    defaultViewport: null, // set by each test where the driver can, else the window's size
    args: ['--width=1300', '--height=1100'],
    extraPrefsFirefox: {
      'media.autoplay.default': 0, // sound without a gesture, as Chromium's flag
      'media.autoplay.block-webaudio': false,
      // A tab in the background keeps its timers, as in Chromium under puppeteer: from 30 s
      // after its load Firefox would wake it once a second at most (the first of two tabs that
      // play at once took five times as long as in Chromium).
      'dom.min_background_timeout_value': 4,
      'dom.min_background_timeout_value_without_budget_throttling': 4,
      'dom.timeout.enable_budget_timer_throttling': false,
    },
  });
  // Firefox ESR 140 (Debian's without its security updates) has no
  // emulation.setScreenOrientationOverride, which puppeteer sends beside browsingContext.setViewport
  // at every setViewport: for a window without touch that refusal alone is let pass, once the
  // page has the size asked for.
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...args) => {
    const page = await newPage(...args);
    const setViewport = page.setViewport.bind(page);
    page.setViewport = async (viewport) => {
      try {
        await setViewport(viewport);
      } catch (error) {
        if (viewport?.hasTouch || !/unknown command.*setScreenOrientationOverride/.test(error.message)) {
          throw error;
        }
        await pollPage(page, ([width, height]) => innerWidth === width && innerHeight === height,
          [viewport.width, viewport.height], { timeout: 5000 });
      }
    };
    return page;
  };
  // After a page of the site, Firefox takes five seconds to quit: it is given one, then killed.
  const close = browser.close.bind(browser);
  browser.close = async () => {
    const firefox = browser.process();
    const exited = new Promise((resolve) => (firefox.exitCode !== null ? resolve() : firefox.once('exit', resolve)));
    const quit = close().catch(() => {}); // ends with the process, if it is killed
    if (!await Promise.race([exited.then(() => true), new Promise((resolve) => setTimeout(resolve, 1000, false))])) {
      firefox.kill('SIGKILL');
    }
    await exited;
    await quit;
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
