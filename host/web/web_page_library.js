// The page's side of page_bridge.hpp: each function hands over to window.zvPage (page.js).
mergeInto(LibraryManager.library, {
  zv_page_present: function (rgba) {
    // The module's memory never grows, so the view stays valid.
    zvPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4));
  },
  zv_page_set_state: function (state, reads) {
    zvPage.setState(['key', 'line', 'sound', 'sleep'][state], reads);
  },
  zv_page_take_input: function (buffer, size) {
    const item = zvPage.takeInput();
    if (!item) {
      return 0;
    }
    stringToUTF8(item.text !== undefined ? item.text : item.key, buffer, size);
    return item.text !== undefined ? 1 : 2;
  },
  zv_page_wait_for_input: function (milliseconds) {
    return Asyncify.handleAsync(() => zvPage.waitForInput(milliseconds));
  },
  zv_page_sleep: function (milliseconds) {
    return Asyncify.handleAsync(() => zvPage.sleep(milliseconds));
  },
  zv_page_now: function () {
    return performance.now();
  },
  zv_page_local_time: function (month, day, year, milliseconds) {
    const now = new Date();
    HEAP32[month >> 2] = now.getMonth() + 1;
    HEAP32[day >> 2] = now.getDate();
    HEAP32[year >> 2] = now.getFullYear();
    HEAPF64[milliseconds >> 3] = ((now.getHours() * 60 + now.getMinutes()) * 60 +
      now.getSeconds()) * 1000 + now.getMilliseconds();
  },
  zv_page_start_tick: function () {
    return zvPage.startTick();
  },
  zv_page_paced: function () {
    return zvPage.paced() ? 1 : 0;
  },
  zv_page_date: function (month, day, year) {
    const date = zvPage.date();
    if (!date) {
      return 0;
    }
    HEAP32[month >> 2] = date[0];
    HEAP32[day >> 2] = date[1];
    HEAP32[year >> 2] = date[2];
    return 1;
  },
  zv_page_play: function (start, divisor, soundTicks, silentTicks, now) {
    zvPage.play(start, divisor, soundTicks, silentTicks, now);
  },
  zv_page_close_display: function () {
    zvPage.closeDisplay();
  },
  zv_page_report_error: function (text) {
    zvPage.reportError(UTF8ToString(text));
  },
  zv_page_say: function (kind, text, stops, screen, printed) {
    zvPage.say(['line', 'prompt', 'clear', 'echo', 'cue'][kind], UTF8ToString(text), stops !== 0,
      UTF8ToString(screen), UTF8ToString(printed));
  },
  zv_page_speech_progress: function (saidAt) {
    const progress = zvPage.speechProgress();
    HEAPF64[saidAt >> 3] = progress.saidAt;
    return progress.hearing;
  },
  zv_page_line_text: function (text) {
    zvPage.lineText(UTF8ToString(text));
  },
  zv_page_records_changed: function () {
    zvPage.recordsChanged();
  },
  zv_page_ended: function (status) {
    zvPage.ended(status);
  },

  zv_page_bank_waiting: function () {
    return zvPage.banks.waiting() ? 1 : 0;
  },
  zv_page_start_bank_asked: function () {
    return zvPage.banks.startAsked() ? 1 : 0;
  },
  zv_page_start_bank: function () {
    return Asyncify.handleAsync(async () => ((await zvPage.banks.startBank()) ? 1 : 0));
  },
  zv_page_bank_length: function () {
    return zvPage.banks.waiting().bytes.length;
  },
  zv_page_bank_refusal: function () {
    const refusal = zvPage.banks.waiting().refusal;
    return refusal === null ? -1 : refusal;
  },
  zv_page_take_bank: function (name, nameSize, bytes) {
    const bank = zvPage.banks.take();
    stringToUTF8(bank.name, name, nameSize);
    HEAPU8.set(bank.bytes, bytes);
  },
  zv_page_refused_bank: function (report) {
    zvPage.banks.refused(UTF8ToString(report));
  },

  zv_records_open: function (name, created) {
    const fileName = UTF8ToString(name);
    return Asyncify.handleAsync(async () => {
      const error = await zvPage.records.open(fileName);
      HEAP32[created >> 2] = zvPage.records.created ? 1 : 0;
      return error;
    });
  },
  zv_records_size: function () {
    return zvPage.records.size();
  },
  zv_records_read: function (offset, bytes, length) {
    const data = zvPage.records.read(offset, length);
    HEAPU8.set(data, bytes);
    return data.length;
  },
  zv_records_write: function (offset, bytes, length) {
    const data = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => zvPage.records.write(offset, data));
  },
  zv_records_replace: function (keep, bytes, length) {
    const data = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => zvPage.records.replace(keep, data));
  },
  zv_records_flush: function () {
    return Asyncify.handleAsync(() => zvPage.records.flush());
  },
  zv_records_truncate: function (length) {
    return Asyncify.handleAsync(() => zvPage.records.truncate(length));
  },
  zv_records_close: function () {
    return zvPage.records.close();
  },
  zv_records_remove: function () {
    return Asyncify.handleAsync(() => zvPage.records.remove());
  },
  zv_records_release: function () {
    zvPage.records.release();
  },
});
