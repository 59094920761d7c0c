// The records below the game: the table of RECORDS.TXT's lines (read by the game's module), the
// file offered for download, and a word when there are none or the stored value cannot be read;
// below them, apart, those of each bank of one's own played on the site, from its own records
// file. Every tab of the site shows them again when one of them has written a line.
'use strict';

class ZvRecordsView {
  // `store`: the ZvRecordsStore; `keepFocus()`: gives the keyboard's field its focus back.
  constructor(store, keepFocus) {
    this.store = store;
    this.list = null; // set once the game's module runs: bytes -> [[name, score, date], ...]
    this.table = document.getElementById('records-table');
    this.link = document.getElementById('download-records');
    this.empty = document.getElementById('records-empty');
    this.partial = document.getElementById('records-partial');
    this.unreadable = document.getElementById('records-unreadable');
    this.banks = document.getElementById('bank-records');
    this.bankLinks = [];
    this.channel = 'BroadcastChannel' in window ? new BroadcastChannel('zv-records') : null;
    if (this.channel) {
      this.channel.onmessage = () => this.show();
    }
    this.storageAsked = false;
    this.written = false; // a line was written from this page
    this.keepFocus = keepFocus;
    this.link.addEventListener('click', () => setTimeout(keepFocus, 0));
  }

  async show() {
    let bytes = null;
    let unreadable = false;
    try {
      bytes = await this.store.load();
    } catch (error) {
      unreadable = error.name === 'UnreadableRecords';
    }
    const { rows, partial } = this.rowsOf(bytes);
    ZvRecordsView.fill(this.table.querySelector('tbody'), rows);
    this.table.hidden = rows.length === 0;
    this.empty.hidden = rows.length > 0 || unreadable;
    this.partial.hidden = !partial || rows.length === 0;
    this.unreadable.hidden = !unreadable;
    ZvRecordsView.offer(this.link, bytes);
    await this.showBanks();
  }

  // The entries of the records file `bytes` that the list shows, and whether some are left out.
  rowsOf(bytes) {
    const listed = bytes && bytes.length > 0 && this.list
      ? ZvRecordsStore.listedPart(bytes, ZvRecordsView.listedBytes) : { bytes: null, partial: false };
    return { rows: listed.bytes ? this.list(listed.bytes) : [], partial: listed.partial };
  }

  static fill(body, rows) {
    body.textContent = '';
    for (const row of rows) {
      const tr = document.createElement('tr');
      row.forEach((text, column) => {
        const td = document.createElement('td');
        td.textContent = text;
        if (column === 1) {
          td.className = 'score';
        }
        tr.appendChild(td);
      });
      body.appendChild(tr);
    }
  }

  // Offers `bytes` for download by `link`, or hides it when there are none.
  static offer(link, bytes) {
    if (link.href) {
      URL.revokeObjectURL(link.href);
    }
    if (bytes && bytes.length > 0) {
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.hidden = false;
    } else {
      link.removeAttribute('href');
      link.hidden = true;
    }
  }

  // A part of the list a bank's records file, each under its name, with its own download.
  async showBanks() {
    let names = [];
    try {
      names = await this.store.bankFileNames();
    } catch (error) {
      // Storage refused: there is nothing to list.
    }
    for (const link of this.bankLinks) {
      ZvRecordsView.offer(link, null);
    }
    this.bankLinks = [];
    this.banks.textContent = '';
    for (const name of names) {
      let bytes = null;
      try {
        bytes = await this.store.load(name);
      } catch (error) {
        continue; // not a records file: left as it is, and not listed
      }
      const { rows, partial } = this.rowsOf(bytes);
      if (rows.length === 0) {
        continue;
      }
      const part = document.createElement('section');
      part.className = 'bank-records';
      part.dataset.file = name;
      const heading = document.createElement('h3');
      heading.textContent = `Preguntas propias: ${name}`;
      const table = this.table.cloneNode(true);
      table.removeAttribute('id');
      table.hidden = false;
      ZvRecordsView.fill(table.querySelector('tbody'), rows);
      part.append(heading, table);
      if (partial) {
        const note = this.partial.cloneNode(true);
        note.removeAttribute('id');
        note.hidden = false;
        part.append(note);
      }
      const link = document.createElement('a');
      link.download = name;
      link.textContent = `Descargar ${name}`;
      link.addEventListener('click', () => setTimeout(this.keepFocus, 0));
      ZvRecordsView.offer(link, bytes);
      this.bankLinks.push(link);
      const paragraph = document.createElement('p');
      paragraph.append(link);
      part.append(paragraph);
      this.banks.append(part);
    }
  }

  // The game has written a line: shown here and in the site's other tabs.
  changed() {
    this.written = true;
    this.show();
    if (this.channel) {
      this.channel.postMessage('changed');
    }
  }

  // Asks the browser to keep the site's storage (the records) when it clears unused sites',
  // once the program has ended after writing a line: some browsers ask the player first, and
  // a question then interrupts nothing (a screen reader would read it between the name and
  // what follows).
  keepStorage() {
    if (!this.written || this.storageAsked || !navigator.storage || !navigator.storage.persist) {
      return;
    }
    this.storageAsked = true;
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
  }
}

// The list holds the entries of the file's last 64 KiB at most (more than two thousand), so
// that a file of any size is listed without handing all of it to the game's module.
ZvRecordsView.listedBytes = 64 * 1024;
