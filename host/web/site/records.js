// RECORDS.TXT in IndexedDB: one value, the file's bytes, under its name. The host works on it
// as on a file: open (taking a lock shared by every tab of the site), size, read, write,
// truncate and replace (each stored at once), flush (nothing left to do), close and remove (the
// lock stays, for an undo) and release (the lock is let go). Errors come back as the numbers of
// the desktop: 75 access refused, 61 disk full.
// The lock is a Web Lock where the browser offers them (a secure origin: HTTPS or the local
// machine), which the browser lets go when a tab ends. Over plain HTTP there are none: the lock
// is then a lease stored beside the file, taken, checked and renewed in the same transactions
// as the file's changes (IndexedDB runs the read-write transactions of every tab one at a time),
// and free again once it has run out, so that a tab that ended while it held one holds up the
// others only for a while; a tab whose lease ran out meanwhile changes nothing more.
// A stored value that is not bytes (left by another program or a browser tool) is never
// written over: the open gives 75 and the value stays as it is.
'use strict';

class ZvRecordsStore {
  constructor() {
    this.databaseName = 'zelvorantiquembrasol';
    this.storeName = 'files';
    this.fileName = ZvRecordsStore.original; // the open file's
    this.lockName = 'zelvorantiquembrasol-records';
    this.lockWait = 3000; // milliseconds; then 75 with nothing changed
    this.leaseName = 'RECORDS.TXT.lease'; // the lease's key beside the file, without Web Locks
    this.leaseTime = 2000; // milliseconds a lease lasts after its last change
    this.leasePoll = 20; // milliseconds between two tries of a lease held elsewhere
    this.bytes = null; // the open file's contents
    this.letGo = null; // lets go of the lock while the file is open
    this.leaseHolder = null; // this store's name on the lease it holds, if it holds one
    this.created = false;
  }

  static errorNumber(error) {
    return error && error.name === 'QuotaExceededError' ? 61 : 75;
  }

  openDatabase() {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined' || indexedDB === null) {
        reject(new DOMException('no IndexedDB', 'SecurityError'));
        return;
      }
      let request;
      try {
        request = indexedDB.open(this.databaseName, 1);
      } catch (error) {
        reject(error);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(this.storeName);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new DOMException('blocked', 'InvalidStateError'));
    });
  }

  // One transaction on the store; `work` makes its request, whose result the transaction gives
  // once it completes. A change is on the disk then, not only in the browser, unless
  // `durability` says otherwise.
  async transact(mode, work, durability = 'strict') {
    const database = await this.openDatabase();
    try {
      return await new Promise((resolve, reject) => {
        let result;
        let transaction;
        try {
          transaction = database.transaction(this.storeName, mode,
            mode === 'readwrite' ? { durability } : {});
          const request = work(transaction.objectStore(this.storeName));
          request.addEventListener('success', () => { result = request.result; });
        } catch (error) {
          reject(error);
          return;
        }
        transaction.oncomplete = () => resolve(result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
    } finally {
      database.close();
    }
  }

  // The bytes of a stored value: null for none; an UnreadableRecords error for a value that is
  // not bytes (a string, a Blob, a number...).
  static bytesOf(value) {
    if (value === undefined) {
      return null;
    }
    if (value instanceof ArrayBuffer) {
      return new Uint8Array(value);
    }
    if (value instanceof Uint8Array) {
      return value;
    }
    const error = new Error('RECORDS.TXT is stored as something other than bytes');
    error.name = 'UnreadableRecords';
    throw error;
  }

  // The stored bytes of the file `fileName` (RECORDS.TXT by default), or null when there is none.
  async load(fileName = ZvRecordsStore.original) {
    return ZvRecordsStore.bytesOf(await this.transact('readonly', (store) => store.get(fileName)));
  }

  // The names of the records files of banks of one's own that are stored, in order.
  async bankFileNames() {
    const names = await this.transact('readonly', (store) => store.getAllKeys());
    return names.filter((name) => typeof name === 'string' && ZvRecordsStore.bankFile.test(name))
      .sort();
  }

  // What the records list reads of `bytes`: its last `limit` bytes from the start of a line, on
  // to its end (the game's module lists the lines up to the write position, which lies among
  // them). `partial` tells whether lines were left out.
  static listedPart(bytes, limit) {
    let start = Math.max(0, bytes.length - limit);
    if (start > 0 && bytes[start - 1] !== 0x0A) {
      const lineEnd = bytes.indexOf(0x0A, start);
      start = lineEnd < 0 ? bytes.length : lineEnd + 1;
    }
    return { bytes: bytes.subarray(start), partial: start > 0 };
  }

  // Takes the lock within lockWait; resolves to a function that lets it go.
  lock() {
    if (!navigator.locks) {
      return this.takeLease();
    }
    return new Promise((resolve, reject) => {
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), this.lockWait);
      navigator.locks.request(this.lockName, { signal: controller.signal }, () => {
        clearTimeout(timer);
        return new Promise((letGo) => resolve(letGo));
      }).catch(reject);
    });
  }

  // The lease of a page without Web Locks, taken within lockWait: free, run out, or this
  // store's; resolves to a function that lets it go.
  async takeLease() {
    const name = new Uint32Array(4);
    crypto.getRandomValues(name);
    const holder = name.join('-');
    const deadline = Date.now() + this.lockWait;
    for (;;) {
      let taken = false;
      await this.transact('readwrite', (store) => {
        const request = store.get(this.leaseName);
        request.onsuccess = () => {
          const lease = request.result;
          if (lease && lease.holder !== holder && lease.until > Date.now()) {
            return;
          }
          store.put({ holder, until: Date.now() + this.leaseTime }, this.leaseName);
          taken = true;
        };
        return request;
      }, 'relaxed');
      if (taken) {
        this.leaseHolder = holder;
        return () => this.letGoLease(holder);
      }
      if (Date.now() >= deadline) {
        throw new DOMException('the records lease is held', 'TimeoutError');
      }
      await new Promise((resolve) => setTimeout(resolve, this.leasePoll));
    }
  }

  // Deletes the lease if `holder` still holds it; nothing to wait for.
  letGoLease(holder) {
    this.leaseHolder = null;
    this.transact('readwrite', (store) => {
      const request = store.get(this.leaseName);
      request.onsuccess = () => {
        if (request.result && request.result.holder === holder) {
          store.delete(this.leaseName);
        }
      };
      return request;
    }, 'relaxed').catch(() => {}); // a lease left behind runs out
  }

  // A change of the stored file (`work` makes its request). Under a lease, the lease is
  // checked and renewed in the same transaction: one that ran out and was taken by another tab
  // makes the change fail, with nothing changed.
  change(work) {
    const holder = this.leaseHolder;
    if (holder === null) {
      return this.transact('readwrite', work);
    }
    return this.transact('readwrite', (store) => {
      const request = store.get(this.leaseName);
      request.onsuccess = () => {
        if (!request.result || request.result.holder !== holder) {
          request.transaction.abort();
          return;
        }
        store.put({ holder, until: Date.now() + this.leaseTime }, this.leaseName);
        work(store);
      };
      return request;
    });
  }

  // 0 and the file `fileName` open (RECORDS.TXT, or a bank's records file), or an error number.
  // A missing file is made (empty, stored at the first write); `created` tells whether this
  // open made it.
  async open(fileName = ZvRecordsStore.original) {
    this.fileName = fileName;
    this.created = false;
    try {
      this.letGo = await this.lock();
    } catch (error) {
      return ZvRecordsStore.errorNumber(error); // the wait ran out (75), or the storage failed
    }
    try {
      const bytes = await this.load(this.fileName);
      this.created = bytes === null;
      this.bytes = bytes || new Uint8Array(0);
      return 0;
    } catch (error) {
      this.release();
      return ZvRecordsStore.errorNumber(error);
    }
  }

  size() {
    return this.bytes.length;
  }

  read(offset, length) {
    return this.bytes.subarray(offset, Math.min(offset + length, this.bytes.length));
  }

  // Each change of the bytes is stored at once, in one transaction: a tab closed or killed at
  // any instant leaves the old value or the new one, and after a failed store the bytes are
  // those still stored. A change that changes nothing stores nothing. Each resolves to 0 or an
  // error number.

  async write(offset, data) {
    const end = offset + data.length;
    if (end <= this.bytes.length && data.every((byte, i) => byte === this.bytes[offset + i])) {
      return 0;
    }
    const bytes = new Uint8Array(Math.max(end, this.bytes.length));
    bytes.set(this.bytes);
    bytes.set(data, offset);
    return this.store(bytes);
  }

  async truncate(size) {
    if (size === this.bytes.length) {
      return 0;
    }
    let bytes = this.bytes.subarray(0, size);
    if (size > this.bytes.length) {
      bytes = new Uint8Array(size);
      bytes.set(this.bytes);
    }
    return this.store(bytes);
  }

  // The first `keep` bytes and then `tail`, in one store.
  async replace(keep, tail) {
    const bytes = new Uint8Array(keep + tail.length);
    bytes.set(this.bytes.subarray(0, keep));
    bytes.set(tail, keep);
    return this.store(bytes);
  }

  // Every change was stored, durably, as it was made.
  async flush() {
    return 0;
  }

  async store(bytes) {
    try {
      // The store copies the value; a copy here is needed only when the bytes are part of a
      // larger buffer.
      const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      const value = whole ? bytes.buffer : bytes.slice().buffer;
      await this.change((store) => store.put(value, this.fileName));
      this.bytes = bytes;
      return 0;
    } catch (error) {
      return ZvRecordsStore.errorNumber(error);
    }
  }

  // Deletes the stored file; the lock stays until release().
  async remove() {
    try {
      await this.change((store) => store.delete(this.fileName));
      return 0;
    } catch (error) {
      return ZvRecordsStore.errorNumber(error);
    }
  }

  // The end of the write: the bytes were stored as they were written. The lock stays, and the
  // bytes with it, until release().
  close() {
    return 0;
  }

  // Lets go of the lock and of the bytes. Safe to call at any time.
  release() {
    this.bytes = null;
    if (this.letGo) {
      const letGo = this.letGo;
      this.letGo = null;
      letGo();
    }
  }
}

ZvRecordsStore.original = 'RECORDS.TXT';
// A bank's records file beside it (questions/records_file_name.hpp).
ZvRecordsStore.bankFile = /^RECORDS-[A-Z0-9-]{1,40}\.TXT$/;
