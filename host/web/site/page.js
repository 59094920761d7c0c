// The page around the game, and its bridge to the game's module: the module's host (host/web)
// calls the functions of `zvPage`, which hand over to the page's parts (the picture and its
// layout, the keys, the sound, the large text, the speech, the records and the releases), and
// the page starts the module and says when it fails.
'use strict';

try {
(function () {
  const byId = (id) => document.getElementById(id);
  const root = document.documentElement;
  const endedBox = byId('ended');
  const errorReport = byId('error-report');

  const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  root.classList.toggle('touch', touchScreen);

  let layout = null;
  let spoken = null;
  const sound = new ZvAudioOutput('synth-worklet.js', 'synth.wasm');
  const startSound = () => sound.start();

  const input = new ZvInput({
    field: byId('keyboard-field'),
    label: byId('keyboard-label'),
    lineEntry: byId('line-entry'),
    touchBar: byId('touch-bar'),
    controls: [byId('controls'), byId('records'), byId('reader-choice')],
  }, touchScreen, startSound, (letter) => {
    if (letter === 's') {
      spoken.toggle();
    } else if (letter === 'l') {
      spoken.toggleScreenReader();
    } else {
      spoken.repeat();
    }
  });
  const focusKeyboard = () => input.focusKeyboard();

  const muteButton = byId('mute');
  let muted = false;
  muteButton.addEventListener('click', () => {
    muted = !muted;
    sound.setMuted(muted);
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Activar sonido' : 'Silenciar';
    focusKeyboard();
  });

  const largeText = new ZvLargeText(byId('large-text'), byId('large-text-button'),
    () => layout.fitOnceStarted());
  byId('large-text-button').addEventListener('click', focusKeyboard);
  if (touchScreen) {
    largeText.onOption = (digit) => {
      startSound();
      input.queue({ text: digit });
    };
  }

  const voiceButton = byId('voice');
  spoken = new ZvSpokenText(byId('speech'), voiceButton, byId('screen-reader'));
  voiceButton.addEventListener('click', () => {
    spoken.toggle();
    focusKeyboard();
  });
  byId('screen-reader').addEventListener('click', focusKeyboard);

  layout = new ZvLayout({
    canvas: byId('screen'),
    stage: byId('stage'),
    panel: byId('panel'),
    game: byId('game'),
    largeTextPanel: byId('large-text'),
    fullScreenButton: byId('fullscreen'),
  }, largeText, touchScreen, focusKeyboard);
  const fitPicture = () => layout.fit();

  const records = new ZvRecordsStore();
  const recordsView = new ZvRecordsView(records, focusKeyboard);

  const banks = new ZvBanks({
    button: byId('own-bank'),
    chooser: byId('own-bank-file'),
    status: byId('own-bank-status'),
  }, () => input.wakeUp(), focusKeyboard);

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

  // Between games: before the first key, or once the game has ended.
  function betweenGames() {
    const state = root.dataset.zvState;
    return state === 'ended' || (Number(root.dataset.zvReads || 0) <= 1 && state === 'key');
  }
  const releases = new ZvReleases(byId('update'), betweenGames, fitPicture);
  byId('play-again').addEventListener('click', () => releases.start());

  // What the game prints for the screen reader, the voice and the large text is held back until
  // the frame that shows the first picture has run: that picture needs none of it, and the live
  // region's and the large text's changes would be laid out in that frame. `held` is null once
  // the text has been let through.
  let held = [];
  const afterShown = (call) => (held ? held.push(call) : call());
  function letTextThrough() {
    const calls = held || [];
    held = null;
    calls.forEach((call) => call());
  }

  const page = {
    touchScreen,
    // `rgba`: the picture's 640 × 480 pixels as red, green, blue and alpha bytes.
    present(rgba) {
      if (layout.present(rgba)) {
        afterFirstFrame();
      }
    },
    // The host waits: 'key' or 'line' for a key read (number `reads` counts them from 1),
    // 'sound' or 'sleep' for a wait.
    setState(state, reads) {
      if (state === 'line') {
        letTextThrough(); // the line read starts from the prompt as said
      }
      afterShown(() => spoken.flush()); // what was printed before this wait is one announcement
      banks.gameWaits();
      root.dataset.zvState = state;
      if (reads > 0) {
        root.dataset.zvReads = String(reads);
      }
      releases.offer();
      if (input.setLineRead(state === 'line', spoken.prompt) && touchScreen) {
        layout.setLineRead(state === 'line');
        fitPicture();
      }
    },
    hasInput() {
      return input.hasInput();
    },
    takeInput() {
      return input.take();
    },
    // Resolves when input comes or after `milliseconds` (never when negative).
    waitForInput(milliseconds) {
      return input.waitForInput(milliseconds);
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
    banks,
    records,
    recordsChanged() {
      recordsView.changed();
    },
    // The printed text ('line', 'prompt', 'clear' or 'echo') and the cues ('cue'), for the
    // screen reader and the voice; `stops` when the player's key caused it; `screen` the text to
    // read again. The large text shows the lines as `printed`; an echo and a cue are heard only.
    say(kind, text, stops, screen, printed) {
      afterShown(() => {
        spoken.say(kind, text, stops, screen);
        if (kind !== 'echo' && kind !== 'cue') {
          largeText.say(kind, printed);
        }
      });
    },
    // For the time charge: how far the game's text has been heard ({hearing, saidAt}).
    speechProgress() {
      return spoken.progress();
    },
    // While a line is read, its row as typed so far.
    lineText(text) {
      afterShown(() => largeText.lineText(text));
    },
    closeDisplay() {
      // The picture stays on the page; the game no longer draws on it.
      root.dataset.zvDisplay = 'closed';
    },
    reportError(text) {
      errorReport.textContent = text;
    },
    ended(status) {
      letTextThrough();
      root.dataset.zvState = 'ended';
      root.dataset.zvStatus = String(status);
      endedBox.hidden = false;
      input.ended();
      layout.setLineRead(false);
      releases.offer();
      fitPicture();
      // The button that takes the focus is described by the end's words, for a screen reader.
      byId('play-again').focus();
      spoken.sayEnd(byId('ended-message').textContent);
      recordsView.keepStorage();
    },
  };
  window.zvPage = page;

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
    if (!layout.presented && window.zvStartFailed) {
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
    canvas: byId('screen'),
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
    // The page calls the game's main itself: the loader's own call goes on to exit(), which
    // throws once main has unwound for its first wait, an exception at every start (costly in
    // a page watched by developer tools or a test driver). The game says its end itself
    // (zvPage.ended), so main's status is not needed here.
    noInitialRun: true,
    onRuntimeInitialized: () => {
      recordsView.list = listRecords; // the list is read once the first picture is shown
      window.Module._main(0, 0);
    },
  };

  // The page's controls come once the game's first picture is on the screen (the frame that
  // shows it is not held up by their layout), and so do the records list and the offline
  // worker: after the next frame, or a tenth of a second at most where the page gets no frames
  // (a tab out of sight).
  function afterFirstFrame() {
    let done = false;
    const showControls = () => {
      if (!done) {
        done = true;
        letTextThrough();
        document.body.classList.remove('starting');
        fitPicture();
        recordsView.show();
        releases.register();
      }
    };
    requestAnimationFrame(() => setTimeout(showControls, 0));
    setTimeout(showControls, 100);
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
