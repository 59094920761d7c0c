// The page around the game: the picture, the keyboard and the touch bar, the sound output, the
// records file in IndexedDB and the end of the program. The game itself runs in the WebAssembly
// module; its host (host/web) calls the functions of `zvPage` and takes the keys queued here.
'use strict';

try {
(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const field = document.getElementById('keyboard-field');
  const lineEntry = document.getElementById('line-entry');
  const touchBar = document.getElementById('touch-bar');
  const muteButton = document.getElementById('mute');
  const fullScreenButton = document.getElementById('fullscreen');
  const voiceButton = document.getElementById('voice');
  const fieldLabel = document.getElementById('keyboard-label');
  const panel = document.getElementById('panel');
  const updateButton = document.getElementById('update');
  const endedBox = document.getElementById('ended');
  const errorReport = document.getElementById('error-report');
  const root = document.documentElement;

  const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;

  // ---- Picture ------------------------------------------------------------------------------

  const context = canvas.getContext('2d', { alpha: false });
  let presented = false;

  // The room the stage has when the large text takes none of it: the stage takes all the space
  // the panel leaves.
  function stageRoom() {
    stage.classList.remove('sized');
    stage.style.height = '';
    panel.classList.remove('with-text');
    const panelText = document.getElementById('large-text');
    const textShown = !panelText.hidden;
    panelText.hidden = true;
    const room = { width: stage.clientWidth, height: stage.clientHeight };
    panelText.hidden = !textShown;
    return room;
  }

  // The picture's size in CSS pixels for a room: on a touch screen as large as the room allows;
  // elsewhere the largest whole number of device pixels per picture pixel that fits, or the fit
  // itself below one and on a small high-density screen where the whole number would leave
  // much of the room empty.
  function pictureSize(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.max(Math.min(width * ratio / 640, height * ratio / 480), 0.01);
    let scale = Math.floor(fit);
    if (touchScreen || scale < 1 || (ratio > 1 && scale < 0.75 * fit)) {
      scale = fit;
    }
    return { width: 640 * scale / ratio, height: 480 * scale / ratio };
  }

  // The large text, where it is on and shares the column with the picture, keeps at least
  // this many CSS pixels of height.
  const largeTextRoom = 5 * 26;

  function fitPicture() {
    const room = stageRoom();
    largeText.apply(pictureSize(room.width, room.height).width);
    if (!largeText.shown) {
      const size = pictureSize(room.width, room.height);
      canvas.style.width = size.width + 'px';
      canvas.style.height = size.height + 'px';
      return;
    }
    // With the large text: beside the picture in a wide, low viewport (the stage's room does not
    // change), below it otherwise (the stage keeps the picture's height, the text the rest).
    const beside = getComputedStyle(document.getElementById('game')).flexDirection === 'row';
    panel.classList.add('with-text');
    const height = beside ? room.height : Math.max(room.height - largeTextRoom, 1);
    const size = pictureSize(room.width, height);
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
    stage.classList.add('sized');
    stage.style.height = beside ? '' : size.height + 'px';
    largeText.showLast();
  }

  // ---- Keys ---------------------------------------------------------------------------------

  const pending = []; // {text} or {key}, in the order they came
  let wake = null;

  function queue(item) {
    pending.push(item);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // Keys without a character that the game is given; the rest stays with the browser.
  const namedKeys = new Set(['Enter', 'Escape', 'Backspace', 'Tab', 'ArrowLeft', 'ArrowRight',
    'ArrowUp', 'ArrowDown', 'Home', 'End', 'Insert', 'Delete', 'PageUp', 'PageDown', 'F1', 'F2',
    'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10']);

  function leftToBrowser(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.ctrlKey && event.altKey) {
      return false; // AltGr on some systems
    }
    return event.ctrlKey || event.metaKey || (event.altKey && !altGraph);
  }

  function onKeyDown(event) {
    startSound();
    // Ctrl+Alt+S switches the voice and Ctrl+Alt+R hears the screen again, as on the desktop;
    // the game never sees them.
    if (event.ctrlKey && event.altKey && !event.metaKey) {
      const letter = event.key.toLowerCase();
      if (letter === 's' || letter === 'r') {
        event.preventDefault();
        if (!event.repeat) {
          if (letter === 's') {
            spoken.toggle();
          } else {
            spoken.repeat();
          }
        }
        return;
      }
    }
    if (leftToBrowser(event) || event.isComposing || event.keyCode === 229) {
      return;
    }
    // Enter and Space press a page's button or link that has the focus.
    if ((event.key === 'Enter' || event.key === ' ') && event.target.closest &&
        event.target.closest('button, a')) {
      return;
    }
    if (namedKeys.has(event.key)) {
      event.preventDefault();
      queue({ key: event.key });
      return;
    }
    // Characters come from the field's input events (dead keys, composition); a key pressed
    // while the field does not have the focus gives its character here.
    if (event.target !== field && [...event.key].length === 1) {
      event.preventDefault();
      queue({ text: event.key });
    }
  }

  function takeFieldText() {
    if (field.value !== '') {
      queue({ text: field.value });
      field.value = '';
    }
  }

  document.addEventListener('keydown', onKeyDown);
  field.addEventListener('input', (event) => {
    if (event.isComposing) {
      return;
    }
    if (event.inputType && event.inputType.startsWith('delete')) {
      queue({ key: 'Backspace' }); // soft keyboards that send no key event
      field.value = '';
      return;
    }
    if (event.inputType === 'insertLineBreak') {
      queue({ key: 'Enter' });
      field.value = '';
      return;
    }
    takeFieldText();
  });
  field.addEventListener('compositionend', takeFieldText);

  // The keyboard's field takes the focus back after every page control; on a touch screen only
  // while a line is read, so that the device's keyboard does not rise for a key.
  function focusKeyboard() {
    if (!touchScreen || lineEntry.classList.contains('shown')) {
      field.focus({ preventScroll: true });
    }
  }

  document.addEventListener('pointerdown', (event) => {
    // The buttons that load the page again start no sound: its files would come from the
    // release that takes over.
    if (!event.target.closest('#update, #play-again')) {
      startSound();
    }
    if (!event.target.closest('button, a, input')) {
      setTimeout(focusKeyboard, 0);
    }
  });

  // A page control pressed with the mouse leaves the focus in the keyboard's field, also when the
  // press ends off the control: then no click gives the focus back, and Enter would press the
  // control instead of reaching the game.
  for (const controls of [document.getElementById('controls'), document.getElementById('records')]) {
    controls.addEventListener('mousedown', (event) => {
      if (event.button === 0 && event.target.closest('button, a')) {
        event.preventDefault();
      }
    });
  }

  if (touchScreen) {
    touchBar.hidden = false;
  }
  touchBar.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) {
      return;
    }
    startSound();
    const key = button.dataset.key;
    queue(key.length === 1 ? { text: key } : { key });
  });
  // Buttons of the bar do not take the focus away from the field.
  touchBar.addEventListener('pointerdown', (event) => event.preventDefault());

  // ---- Sound --------------------------------------------------------------------------------

  const sound = new ZvAudioOutput('synth-worklet.js', 'synth.wasm');
  let muted = false;

  function startSound() {
    sound.start();
  }

  muteButton.addEventListener('click', () => {
    muted = !muted;
    sound.setMuted(muted);
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Activar sonido' : 'Silenciar';
    focusKeyboard();
  });

  // ---- Large text ---------------------------------------------------------------------------

  const largeText = new ZvLargeText(document.getElementById('large-text'),
    document.getElementById('large-text-button'), () => {
      if (!document.body.classList.contains('starting')) {
        fitPicture();
      }
    });
  document.getElementById('large-text-button').addEventListener('click', focusKeyboard);

  // ---- Speech -------------------------------------------------------------------------------

  const spoken = new ZvSpokenText(document.getElementById('speech'), voiceButton);
  voiceButton.addEventListener('click', () => {
    spoken.toggle();
    focusKeyboard();
  });

  // While a line is read the field has the focus and the prompt as its name, so that a screen
  // reader says what is asked and echoes the typing; the focus then goes back where it was.
  let lineRead = false;
  let focusBeforeLine = null;

  function startLineRead() {
    fieldLabel.textContent = spoken.prompt.trim() || 'Escribe tu nombre';
    // Where the device's keyboard rises only for a tap on the field, the field says so.
    field.placeholder = touchScreen ? 'Toca aquí para escribir' : '';
    focusBeforeLine = document.activeElement;
    field.focus({ preventScroll: true });
  }

  function endLineRead() {
    fieldLabel.textContent = 'Teclado del juego';
    const before = focusBeforeLine;
    focusBeforeLine = null;
    if (before === field) {
      return;
    }
    if (before && before !== document.body && before.isConnected && typeof before.focus === 'function') {
      before.focus({ preventScroll: true });
    } else if (document.activeElement === field) {
      field.blur();
    }
  }

  // ---- Full screen --------------------------------------------------------------------------

  // The whole game goes full screen: the picture with the touch bar, the large text and the
  // keyboard's field (the focus stays there).
  const game = document.getElementById('game');
  if (!game.requestFullscreen) {
    fullScreenButton.hidden = true;
  }
  fullScreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      game.requestFullscreen().catch(() => {});
    }
    focusKeyboard();
  });
  // Entering and leaving (also with Esc) moves the focus to the body in every engine: it goes
  // back to the keyboard's field.
  document.addEventListener('fullscreenchange', () => {
    fitPicture();
    focusKeyboard();
  });
  window.addEventListener('resize', fitPicture);
  // The game's box also changes without a resize of the window: the safe areas of a phone that
  // turns, the browser's bars.
  if (window.ResizeObserver) {
    new ResizeObserver(() => {
      if (!document.body.classList.contains('starting')) {
        fitPicture();
      }
    }).observe(game);
  }

  // ---- Records file -------------------------------------------------------------------------

  const records = new ZvRecordsStore();

  // The list holds the entries of the file's last 64 KiB at most (more than two thousand), so
  // that a file of any size is listed without handing all of it to the game's module.
  const listedBytes = 64 * 1024;

  async function showRecords() {
    let bytes = null;
    let unreadable = false;
    try {
      bytes = await records.load();
    } catch (error) {
      unreadable = error.name === 'UnreadableRecords';
    }
    const table = document.getElementById('records-table');
    const body = table.querySelector('tbody');
    const link = document.getElementById('download-records');
    const empty = document.getElementById('records-empty');
    const partial = document.getElementById('records-partial');
    body.textContent = '';
    const listed = bytes && bytes.length > 0 && page.listRecords
      ? ZvRecordsStore.listedPart(bytes, listedBytes) : { bytes: null, partial: false };
    const rows = listed.bytes ? page.listRecords(listed.bytes) : [];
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
    table.hidden = rows.length === 0;
    empty.hidden = rows.length > 0 || unreadable;
    partial.hidden = !listed.partial || rows.length === 0;
    document.getElementById('records-unreadable').hidden = !unreadable;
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

  const recordsChannel = 'BroadcastChannel' in window ? new BroadcastChannel('zv-records') : null;
  if (recordsChannel) {
    recordsChannel.onmessage = showRecords;
  }

  // ---- What the host calls ------------------------------------------------------------------

  const testHooks = window.zvTestHooks ? window.zvTestHooks.read(location.search) : null;
  // On the unpaced virtual clock a game of seconds hands over a minute of tunes: they would come
  // out long after it, so they are not handed to the sound output at all.
  const unpaced = Boolean(testHooks && testHooks.startTick >= 0 && !testHooks.paced);
  if (testHooks && testHooks.startTick >= 0) {
    // On the virtual clock the host has no lead: a wake-up of the page's thread later than the
    // note's tail would push the next note off its tune's time line. The tests' clock keeps no
    // time with the picture anyway, so each tune starts three seconds behind the game and keeps
    // its time line on a heavily loaded machine (a stall of the page's thread of over a second
    // was seen with the tests of two builds sharing two cores).
    sound.margin = 3 * 48000;
  }

  const page = {
    touchScreen,
    // `rgba`: the picture's 640 × 480 pixels as red, green, blue and alpha bytes.
    present(rgba) {
      context.putImageData(new ImageData(rgba, 640, 480), 0, 0);
      if (!presented) {
        presented = true;
        performance.mark('zv-first-frame'); // read by the benchmark
        setTimeout(afterFirstFrame, 0);
      }
    },
    // The host waits: 'key' or 'line' for a key read (number `reads` counts them from 1),
    // 'sound' or 'sleep' for a wait.
    setState(state, reads) {
      spoken.flush(); // what was printed before this wait is one announcement
      root.dataset.zvState = state;
      if (reads > 0) {
        root.dataset.zvReads = String(reads);
      }
      offerUpdate();
      const line = state === 'line';
      if (line !== lineRead) {
        lineRead = line;
        if (touchScreen) {
          lineEntry.classList.toggle('shown', line);
          touchBar.classList.toggle('reading', line);
        }
        if (line) {
          startLineRead();
        } else {
          endLineRead();
        }
        if (touchScreen) {
          fitPicture();
        }
      }
    },
    hasInput() {
      return pending.length > 0;
    },
    takeInput() {
      return pending.shift();
    },
    // Resolves when input comes or after `milliseconds` (never when negative).
    waitForInput(milliseconds) {
      return new Promise((resolve) => {
        if (pending.length > 0) {
          resolve();
          return;
        }
        let timer = null;
        wake = () => {
          if (timer !== null) {
            clearTimeout(timer);
          }
          resolve();
        };
        if (milliseconds >= 0) {
          timer = setTimeout(() => {
            wake = null;
            resolve();
          }, milliseconds);
        }
      });
    },
    sleep(milliseconds) {
      return new Promise((resolve) => setTimeout(resolve, Math.max(0, milliseconds)));
    },
    play(start, divisor, soundTicks, silentTicks, now) {
      if (!unpaced) {
        sound.play(start, divisor, soundTicks, silentTicks, now);
      }
    },
    // The real clock and today's date, but in a test build of the site (test-hooks.js).
    startTick() {
      return testHooks ? testHooks.startTick : -1;
    },
    paced() {
      return !unpaced;
    },
    date() {
      return testHooks ? testHooks.date : null;
    },
    records,
    recordsChanged() {
      keepStorage();
      showRecords();
      if (recordsChannel) {
        recordsChannel.postMessage('changed');
      }
    },
    listRecords: null, // set by the host: bytes -> [[name, score, date], ...]
    // The printed text ('line', 'prompt', 'clear' or 'echo'), for the screen reader and the
    // voice; `stops` when the player's key caused it; `screen` the text to read again. The large
    // text shows the printed lines; an echo is heard only.
    say(kind, text, stops, screen) {
      spoken.say(kind, text, stops, screen);
      if (kind !== 'echo') {
        largeText.say(kind, text);
      }
    },
    // While a line is read, its row as typed so far.
    lineText(text) {
      largeText.lineText(text);
    },
    closeDisplay() {
      // The picture stays on the page; the game no longer draws on it.
      root.dataset.zvDisplay = 'closed';
    },
    reportError(text) {
      errorReport.textContent = text;
    },
    ended(status) {
      root.dataset.zvState = 'ended';
      root.dataset.zvStatus = String(status);
      endedBox.hidden = false;
      lineEntry.classList.remove('shown');
      touchBar.classList.remove('reading');
      offerUpdate();
      fitPicture();
      document.getElementById('play-again').focus();
    },
  };
  window.zvPage = page;

  document.getElementById('play-again').addEventListener('click', startNewRelease);
  updateButton.addEventListener('click', startNewRelease);
  document.getElementById('download-records').addEventListener('click', () => setTimeout(focusKeyboard, 0));

  // ---- Releases -----------------------------------------------------------------------------

  // A new release that the offline worker has stored waits until the page takes it: between
  // games (before the first key, or once the game has ended) a button offers it, and "Jugar
  // otra vez" takes it too; once no page runs the old release, the browser starts the new one.
  // The waiting worker takes over only from the site's only page, so that a page never runs
  // files of two releases; with other pages open the button says so.
  let registration = null;
  let reloadWhenRefused = false;
  let askedToTakeOver = false; // the first release's worker also takes the page, unasked

  function betweenGames() {
    const state = root.dataset.zvState;
    return state === 'ended' || (Number(root.dataset.zvReads || 0) <= 1 && state === 'key');
  }

  // A release waits only where another one is active: the first worker also passes through
  // waiting on its way to active, and offering it would move the buttons under the pointer.
  function offerUpdate() {
    const hidden = !(registration && registration.waiting && registration.active && betweenGames());
    if (hidden !== updateButton.hidden) {
      updateButton.hidden = hidden;
      fitPicture(); // the row of buttons may have grown or shrunk
    }
  }

  function takeNewRelease(reloadAnyway) {
    const waiting = registration && registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) {
      if (reloadAnyway) {
        location.reload();
      }
      return;
    }
    reloadWhenRefused = reloadAnyway;
    askedToTakeOver = true;
    waiting.postMessage('take-over');
  }

  function startNewRelease() {
    takeNewRelease(true);
  }

  function watchReleases(found) {
    registration = found;
    const watchInstalling = () => {
      const worker = registration.installing;
      if (worker) {
        worker.addEventListener('statechange', offerUpdate);
      }
    };
    registration.addEventListener('updatefound', watchInstalling);
    watchInstalling();
    // Engines that look for a new worker through the HTTP cache would not see one for up to a
    // day under a long max-age: the worker's file is first fetched past that cache, which
    // refreshes it there, and then the update is looked for.
    fetch('sw.js', { cache: 'no-cache' }).then(() => registration.update()).catch(() => {});
    offerUpdate();
  }

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (askedToTakeOver) {
        location.reload();
      }
    });
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data && event.data.takingOver === false) {
        updateButton.textContent = 'Versión nueva: cierra las otras páginas del juego';
        if (reloadWhenRefused) {
          location.reload();
        }
      }
    });
  }

  // Asks the browser to keep the site's storage (the records) when it clears unused sites'.
  let storageAsked = false;
  function keepStorage() {
    if (storageAsked || !navigator.storage || !navigator.storage.persist) {
      return;
    }
    storageAsked = true;
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
  }

  // The records file's lines as [name, score, date], read by the game's module.
  function listRecords(bytes) {
    const module = window.Module;
    const pointer = module._malloc(bytes.length);
    if (!pointer) {
      return [];
    }
    module.HEAPU8.set(bytes, pointer);
    const text = module.UTF8ToString(module._zv_web_list_records(pointer, bytes.length));
    module._free(pointer);
    return text.split('\n').filter((line) => line !== '').map((line) => line.split('\t'));
  }

  // A fault of the game's module (an abort, a trap) stops the game: the page says so, in
  // Spanish and then in English, instead of keeping a picture that no longer moves, and lets
  // go of the records file's lock (what is stored is whole: each change is stored in one step).
  function showModuleFault(message) {
    if (root.dataset.zvState === 'ended' || root.dataset.zvState === 'failed') {
      return;
    }
    records.release();
    if (!presented && window.zvStartFailed) {
      window.zvStartFailed('el juego ha fallado', 'the game failed', message); // before any picture
      return;
    }
    document.body.classList.remove('starting');
    errorReport.textContent = `El juego se ha detenido por un fallo.\nThe game stopped on a fault: ${message}`;
    root.dataset.zvFault = message;
    page.ended('fault');
  }
  const moduleFaultOf = (error) => error instanceof WebAssembly.RuntimeError && showModuleFault(error.message);
  window.addEventListener('error', (event) => moduleFaultOf(event.error));
  window.addEventListener('unhandledrejection', (event) => moduleFaultOf(event.reason));

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => showModuleFault(`Aborted(${what})`),
    // The module compiled from the start of the page (index.html).
    instantiateWasm: (imports, receive) => {
      window.zvModule.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch((error) => window.zvStartFailed(...window.zvModuleFailure(error), error));
      return {};
    },
    onRuntimeInitialized: () => {
      page.listRecords = listRecords;
      // The list is in place before the page gets its focus: a screen reader that finds the
      // page changing after that may take the keys for its own reading again.
      showRecords();
    },
  };

  // The page's controls come after the game's first picture, and so does the offline worker.
  function afterFirstFrame() {
    document.body.classList.remove('starting');
    fitPicture();
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchReleases)
        .catch(() => {});
    }
  }

  root.dataset.zvState = 'loading';
  fitPicture();
  // The field has the focus before the page has finished loading, however long the game's
  // module takes: a screen reader that finds the page loaded with the focus elsewhere stays in
  // its browse mode and takes the game's keys as its own.
  focusKeyboard();
})();
} catch (error) {
  // The game's module is not started: its loader, after this, finds a module that never comes.
  window.Module = { instantiateWasm: () => ({}) };
  window.zvStartFailed(error.zvSpanish || 'la página ha fallado', error.zvEnglish || 'the page failed', error);
}
