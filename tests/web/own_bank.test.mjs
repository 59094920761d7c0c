// Banks of the player's own on the page, in each browser engine: the example bank the site ships,
// named by ?banco=, played whole to the top band against the replay tool's shots with the same
// bank, its records line stored in its own file beside RECORDS.TXT (byte for byte the replay
// tool's) and listed apart; a bank the site keeps beside its files, kept for play without a
// network; a bank chosen with "Preguntas propias" at the title screen, starting the next game as
// the replay tool starts with it; one that cannot be played refused beside the control while the
// game goes on, also one of the largest size, 1 MiB, read within the module's fixed memory; and
// a ?banco= that names no file of the site's folder, or a missing one, refused before the game
// starts.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { canvasPixels, pollPage, readPage, serve, waitForRead } from './harness.mjs';
import { engineNames, engineTest, launchEngine } from './engines.mjs';
import { keyStep, listedRecords, openPage, playGame, site, tool } from './game_driver.mjs';
import { date, planGame, replay, startTick } from './replay.mjs';

const exampleName = 'cine-de-los-noventa.txt';
const exampleBank = join(site, exampleName);
const exampleRecords = 'RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT';

const bankUrl = (origin, name) =>
  `${origin}/?banco=${encodeURIComponent(name)}&start-tick=${startTick}&date=${date}&pace=none`;

// The site's files, and a bank of the test's own beside them: the example's questions under
// another title (a bank of a few questions leaves most draws void, each waiting for the next
// clock tick, which the test site's clock paces in real time).
const ownBankName = 'preguntas-de-prueba.txt';
function siteWithOwnBank() {
  const root = mkdtempSync(join(tmpdir(), 'zv-bank-site-'));
  for (const entry of readdirSync(site)) {
    symlinkSync(join(site, entry), join(root, entry));
  }
  const example = readFileSync(exampleBank, 'utf8');
  writeFileSync(join(root, ownBankName), example.replace(/^título: .*$/m, 'título: Prueba'));
  return root;
}

// A stored records file of the site, or null.
async function storedFile(page, name) {
  const text = await page.evaluate(async (file) => {
    const bytes = await new ZvRecordsStore().load(file);
    return bytes === null ? null : btoa(String.fromCharCode(...bytes));
  }, name);
  return text === null ? null : Buffer.from(text, 'base64');
}

// The player chooses `text` as the file `name` with the page's file chooser.
async function chooseBank(page, name, text) {
  await page.evaluate((fileName, content) => {
    const chooser = document.getElementById('own-bank-file');
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], fileName, { type: 'text/plain' }));
    chooser.files = transfer.files;
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
  }, name, text);
}

async function statusText(page) {
  return readPage(page, () => {
    const status = document.getElementById('own-bank-status');
    return status.hidden ? null : { text: status.textContent, role: status.getAttribute('role') };
  });
}

for (const engine of engineNames) {
  engineTest(`${engine}: banks of one's own: ?banco=, chosen, refused, kept offline`, { timeout: 900000 },
    async () => {
      const root = siteWithOwnBank();
      const server = await serve(root);
      let browser = null; // a launch that fails still lets the server go
      try {
        browser = await launchEngine(engine);
        await wholeGameOfTheExample(server, browser);
        await chosenBanks(server, browser);
        await refusedAtTheStart(server, browser);
        await keptOffline(server, browser);
      } finally {
        await browser?.close();
        await server.close();
        rmSync(root, { recursive: true, force: true });
      }
    });
}

async function wholeGameOfTheExample(server, browser) {
  const { page, outside, errors } = await openPage(browser, server.origin);
  const plan = planGame(tool, () => 'right', 'key 5', exampleBank);
  const steps = [
    ...plan.map((line) => keyStep(line, line.slice(4))),
    keyStep('key x', 'x'), // the score line
    ...[...'Ana'].map((character) => keyStep(`key ${character}`, character)),
    keyStep('key enter', 'Enter'),
    keyStep('key x', 'x'),
    keyStep('key x', 'x'),
    keyStep('key j', 'j'),
    keyStep('key x', 'x'),
  ];
  await page.goto(bankUrl(server.origin, exampleName));
  const { run, compared } = await playGame(page, steps, { bank: exampleBank });
  const expected = run.records(exampleRecords);
  run.remove();
  assert.ok(compared > 60, `${compared} pictures compared`);
  assert.deepEqual(await storedFile(page, exampleRecords), expected);
  assert.equal(await storedFile(page, 'RECORDS.TXT'), null, 'RECORDS.TXT untouched');
  // Listed apart: not in the game's own records, but under the bank's file.
  await pollPage(page, (name) => document.querySelector(`.bank-records[data-file="${name}"]`) !== null,
    exampleRecords);
  assert.deepEqual(await listedRecords(page), []);
  const listed = await page.evaluate((name) => [...document.querySelectorAll(
    `.bank-records[data-file="${name}"] tbody tr`)].map((row) => [...row.cells].map((cell) => cell.textContent)),
  exampleRecords);
  const score = expected.toString('latin1').split(',')[1];
  assert.deepEqual(listed, [['Ana', score, date]]);
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await page.close();
}

async function chosenBanks(server, browser) {
  const { page, errors } = await openPage(browser, server.origin);
  await page.goto(`${server.origin}/?start-tick=${startTick}&date=${date}`);
  await waitForRead(page, 1);
  const title = await canvasPixels(page);

  // One that cannot be played: refused beside the control, and the title screen waits again.
  await chooseBank(page, 'mal.txt', 'título: Mal\n\n¿Una?\n1. a\n');
  await waitForRead(page, 2);
  await pollPage(page, () => document.getElementById('own-bank-status').getAttribute('role') === 'alert');
  assert.deepEqual(await statusText(page), {
    text: 'mal.txt:4:5: falta la opción 2; cada pregunta tiene cuatro.\n' +
      'mal.txt:4:5: option 2 is missing; every question has four.',
    role: 'alert',
  });
  assert.deepEqual(await canvasPixels(page), title);
  // The largest a bank may be, 1 MiB, one line of it: read and refused within the module's memory;
  // a byte more, refused by the page.
  const mebibyte = 1024 * 1024;
  const longLine = 'título: Larga\n\n¿' + 'x'.repeat(mebibyte - 20) + '?\n';
  await chooseBank(page, 'larga.txt', longLine);
  await waitForRead(page, 3);
  await pollPage(page, () => /80: la pregunta tiene/.test(document.getElementById('own-bank-status').textContent));
  await chooseBank(page, 'grande.txt', longLine + 'x');
  await waitForRead(page, 4);
  await pollPage(page, () => /grande\.txt: tiene más de 1 MiB/.test(
    document.getElementById('own-bank-status').textContent));
  assert.deepEqual(await canvasPixels(page), title);

  // The example: the next game starts with it, as the replay tool starts with it given.
  await chooseBank(page, exampleName, await (await fetch(`${server.origin}/${exampleName}`)).text());
  await waitForRead(page, 5);
  const run = replay(tool, ['key x', 'key 0', 'key j'], { shots: true, bank: exampleBank });
  assert.deepEqual(await canvasPixels(page), run.shot('0001.png'), 'the new game\'s title screen');
  assert.deepEqual(await statusText(page), { text: `Preguntas propias: ${exampleName}`, role: 'status' });
  await page.keyboard.press('x');
  await waitForRead(page, 6);
  assert.deepEqual(await canvasPixels(page), run.shot('0002.png'), 'the bank\'s question');
  // The large text shows it as it shows the game's own: the question, then an option a line,
  // as printed.
  const screen = run.events.filter((event) => event.event === 'read')[1].screen;
  const options = screen[6].split(/ {2,}(?=\d\.)/);
  assert.equal(options.length, 4, screen[6]);
  assert.deepEqual(await readPage(page, () => [...document.querySelectorAll('#large-text p')]
    .map((line) => line.textContent)), [screen[4], ...options]);
  run.remove();
  await page.keyboard.press('0');
  await waitForRead(page, 7);
  await page.keyboard.press('j');
  await pollPage(page, () => document.documentElement.dataset.zvState === 'ended');
  assert.deepEqual(errors, []);
  await page.close();
}

async function refusedAtTheStart(server, browser) {
  for (const [name, spanish] of [
    ['../index.html', 'no es un archivo de la carpeta de este sitio'],
    ['https://example.com/x.txt', 'no es un archivo de la carpeta de este sitio'],
    ['ninguno.txt', 'no existe'],
  ]) {
    const { page } = await openPage(browser, server.origin);
    await page.goto(bankUrl(server.origin, name));
    await pollPage(page, () => document.documentElement.dataset.zvState === 'ended');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.zvStatus), '2');
    const report = await page.evaluate(() => document.getElementById('error-report').textContent);
    assert.ok(report.startsWith(`zelvorantiquembrasol: ${name}: ${spanish}`), report);
    assert.ok(report.includes(`\nzelvorantiquembrasol: ${name}: `), report);
    await page.close();
  }
}

// A bank of the site's folder, once played, plays without a network.
async function keptOffline(server, browser) {
  const { page } = await openPage(browser, server.origin);
  await page.goto(bankUrl(server.origin, ownBankName));
  await waitForRead(page, 1);
  await pollPage(page, () => navigator.serviceWorker.controller !== null, undefined, { timeout: 10000 });
  await page.reload(); // now through the offline worker, which keeps the bank
  await waitForRead(page, 1);
  await server.close();
  await page.reload();
  await waitForRead(page, 1);
  await page.keyboard.press('x');
  await waitForRead(page, 2);
  const run = replay(tool, ['key x', 'key j'], { shots: true, bank: join(server.root, ownBankName) });
  assert.deepEqual(await canvasPixels(page), run.shot('0002.png'), 'offline, the kept bank\'s question');
  run.remove();
  await page.close();
}
