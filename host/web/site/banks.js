// Banks of the player's own questions on the page: the one chosen with "Preguntas propias" (a
// file of the device), and the one a site names in its address, ?banco=NAME (only a file of the
// site's own folder), fetched while the game's module loads and given to the game before it
// starts. The game takes a chosen bank at its next title screen and starts the next game with it,
// or says why it cannot play it; the page shows that below its controls.
'use strict';

class ZvBanks {
  // `elements`: the button, the file chooser and the status line; `wakeGame()` wakes the game's
  // module if it waits for a key; `keepFocus()` gives the keyboard's field its focus back.
  constructor(elements, wakeGame, keepFocus) {
    this.status = elements.status;
    this.wakeGame = wakeGame;
    this.waitingBank = null; // { name, bytes (Uint8Array), refusal (null or a number) }
    this.takenName = null; // taken by the game, and not refused (yet)
    this.startName = ZvBanks.startName(location.search);
    // Fetched at once, while the game's module compiles.
    this.startFetch = this.startName === null ? null : ZvBanks.fetchSiteBank(this.startName);

    const chooser = elements.chooser;
    elements.button.addEventListener('click', () => chooser.click());
    chooser.addEventListener('change', () => {
      const file = chooser.files && chooser.files[0];
      chooser.value = '';
      keepFocus();
      if (file) {
        this.choose(file);
      }
    });
    chooser.addEventListener('cancel', keepFocus);
  }

  // The bank named by ?banco=, or null when the address names none.
  static startName(search) {
    const name = new URLSearchParams(search).get('banco');
    return name === null ? null : name;
  }

  // A file of the site's own folder: a plain name, without a folder, a scheme or a query.
  static siteFileName(name) {
    return /^[A-Za-z0-9_][A-Za-z0-9._-]*$/.test(name) && !name.includes('..');
  }

  static refusedBank(name, refusal) {
    return { name, bytes: new Uint8Array(0), refusal };
  }

  // The bank file `name` of the site's folder, or why it cannot be had. The offline worker keeps
  // the site's banks for play without a network (sw.js).
  static async fetchSiteBank(name) {
    const refusal = ZvBanks.refusal;
    if (!ZvBanks.siteFileName(name)) {
      return ZvBanks.refusedBank(name, refusal.outsideTheSite);
    }
    let response;
    try {
      response = await fetch(new URL(name, location.href), { redirect: 'error' });
    } catch (error) {
      return ZvBanks.refusedBank(name, refusal.unreadable);
    }
    if (response.status === 404 || response.status === 410) {
      return ZvBanks.refusedBank(name, refusal.missing);
    }
    if (response.status === 401 || response.status === 403) {
      return ZvBanks.refusedBank(name, refusal.accessRefused);
    }
    if (!response.ok) {
      return ZvBanks.refusedBank(name, refusal.unreadable);
    }
    try {
      const bytes = new Uint8Array(await response.arrayBuffer());
      return bytes.length > ZvBanks.largest ? ZvBanks.refusedBank(name, refusal.tooLarge)
        : { name, bytes, refusal: null };
    } catch (error) {
      return ZvBanks.refusedBank(name, refusal.unreadable);
    }
  }

  // A file the player chose: waits for the game's next title screen.
  async choose(file) {
    let bank;
    if (file.size > ZvBanks.largest) {
      bank = ZvBanks.refusedBank(file.name, ZvBanks.refusal.tooLarge);
    } else {
      try {
        bank = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), refusal: null };
      } catch (error) {
        bank = ZvBanks.refusedBank(file.name, ZvBanks.refusal.unreadable);
      }
    }
    this.waitingBank = bank;
    this.show(`Preguntas propias: ${file.name}. La próxima partida, desde la portada, será con ellas.`);
    this.wakeGame();
  }

  // For the game's module (web_page_library.js).
  startAsked() {
    return this.startName !== null;
  }

  async startBank() {
    this.waitingBank = await this.startFetch;
    return true;
  }

  waiting() {
    return this.waitingBank;
  }

  take() {
    const bank = this.waitingBank;
    this.waitingBank = null;
    this.takenName = bank.name;
    return bank;
  }

  refused(report) {
    this.takenName = null;
    this.show(report, true);
  }

  // The game waits again: a bank it took and did not refuse is the one it plays.
  gameWaits() {
    if (this.takenName !== null) {
      this.show(`Preguntas propias: ${this.takenName}`);
      this.takenName = null;
    }
  }

  show(text, alert = false) {
    this.status.textContent = text;
    this.status.setAttribute('role', alert ? 'alert' : 'status');
    this.status.hidden = false;
  }
}

// The most bytes a bank file may hold (host/bank_file.hpp).
ZvBanks.largest = 1024 * 1024;
// Why a bank file was not read: the numbers of host/bank_file.hpp.
ZvBanks.refusal = {
  missing: 0, accessRefused: 1, folder: 2, notAPlainFile: 3, tooLarge: 4, unreadable: 5,
  outsideTheSite: 6,
};
