// The records below the game: the table of RECORDS.TXT's lines (read by the game's module), the
// file offered for download, and a word when there are none or the stored value cannot be read.
// Every tab of the site shows them again when one of them has written a line.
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
    this.channel = 'BroadcastChannel' in window ? new BroadcastChannel('zv-records') : null;
    if (this.channel) {
      this.channel.onmessage = () => this.show();
    }
    this.storageAsked = false;
    this.written = false; // a line was written from this page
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
    const body = this.table.querySelector('tbody');
    body.textContent = '';
    const listed = bytes && bytes.length > 0 && this.list
      ? ZvRecordsStore.listedPart(bytes, ZvRecordsView.listedBytes) : { bytes: null, partial: false };
    const rows = listed.bytes ? this.list(listed.bytes) : [];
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
    this.table.hidden = rows.length === 0;
    this.empty.hidden = rows.length > 0 || unreadable;
    this.partial.hidden = !listed.partial || rows.length === 0;
    this.unreadable.hidden = !unreadable;
    const link = this.link;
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
