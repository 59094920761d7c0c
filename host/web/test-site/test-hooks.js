// The test build's hooks, read from the page's address: ?start-tick=N fixes the clock at tick N
// (0 to 1573039, a day's ticks) at the start and makes it move only while the game waits, as in
// the replay tool; its waits take their time on the page's clock, or with ?pace=none (only with
// a start tick) end at once; ?date=MM-DD-YYYY fixes the date (a real date, years 1980 to 2099).
// A value outside those is refused: the page does not start.
'use strict';

window.zvTestHooks = {
  read(search) {
    const parameters = new URLSearchParams(search);
    const refuse = (name, value) => {
      const error = new Error(`test setting ${name}=${value} refused`);
      error.zvSpanish = `el valor de prueba ${name}=${value} no es válido`;
      error.zvEnglish = `the test setting ${name}=${value} is not valid`;
      throw error;
    };
    let startTick = -1;
    const tick = parameters.get('start-tick');
    if (tick !== null) {
      if (!/^\d{1,7}$/.test(tick) || Number(tick) > 1573039) {
        refuse('start-tick', tick);
      }
      startTick = Number(tick);
    }
    const pace = parameters.get('pace');
    if (pace !== null && (pace !== 'none' || startTick < 0)) {
      refuse('pace', pace);
    }
    let date = null;
    const text = parameters.get('date');
    if (text !== null) {
      const match = /^(\d\d)-(\d\d)-(\d{4})$/.exec(text);
      const [month, day, year] = match ? match.slice(1).map(Number) : [0, 0, 0];
      const days = new Date(Date.UTC(year, month, 0)).getUTCDate(); // of that month
      if (!match || year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > days) {
        refuse('date', text);
      }
      date = [month, day, year];
    }
    return { startTick, paced: pace === null, date };
  },
};
