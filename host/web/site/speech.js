// The game's printed text for those who cannot see the picture: a live region that the player's
// own screen reader reads, and the page's own voice (the browser's speech synthesis), switched on
// and off with the Voz button or Ctrl+Alt+S and remembered for the site; Ctrl+Alt+R hears the
// screen again. The voice reports the end of each text, so that the game knows when all it said
// had been heard (the time spent hearing a question is not charged). The player who uses a
// screen reader says so with the Lector de pantalla button or Ctrl+Alt+L (remembered too): the
// page cannot know it otherwise. With both, the page's voice is the only one that says the
// game's text; the screen reader keeps the echo of the typed name.
'use strict';

class ZvSpokenText {
  // `region`: the element with aria-live; `button`: the Voz button; `readerButton`: the Lector
  // de pantalla button (both aria-pressed).
  constructor(region, button, readerButton) {
    this.region = region;
    this.button = button;
    this.readerButton = readerButton;
    this.prompt = ''; // the prompt not yet followed by an ended line or a clear
    this.screen = ''; // what switching on or hearing again reads: the console's, one line a line
    this.pending = []; // lines printed since the game last waited, not yet announced
    this.synthesis = 'speechSynthesis' in window && 'SpeechSynthesisUtterance' in window
      ? window.speechSynthesis : null;
    this.voice = null;
    this.speaking = false;
    // The voice's texts so far, numbered from 1, and how far they have been said.
    this.posted = 0;
    this.saidThrough = 0;
    this.saidAt = 0; // performance.now() when saidThrough reached posted
    this.setScreenReader(window.zvStoredSetting(ZvSpokenText.readerKey) === 'on');
    // Until a moment after the page has loaded the announcements wait: a screen reader is busy
    // with the new page then, and Firefox's says nothing of what the region got meanwhile.
    this.held = [];
    this.holding = true;
    const release = () => setTimeout(() => {
      this.holding = false;
      for (const lines of this.held.splice(0)) {
        this.announce(lines);
      }
    }, ZvSpokenText.settleMs);
    if (document.readyState === 'complete') {
      release();
    } else {
      window.addEventListener('load', release, { once: true });
    }
    readerButton.addEventListener('click', () => this.toggleScreenReader());
    if (!this.synthesis) {
      button.hidden = true;
      return;
    }
    this.chooseVoice();
    if (this.synthesis.addEventListener) {
      this.synthesis.addEventListener('voiceschanged', () => this.chooseVoice());
    }
    this.setSpeaking(this.storedSetting());
  }

  // kind: 'line' (an ended line), 'prompt' (the text before a key or a line is read), 'clear'
  // or 'echo' (a character typed or erased at the name prompt); `stops`: the player's key caused
  // it, so what is still being said stops; `screen`: the screen's text to read again.
  say(kind, text, stops = kind === 'clear', screen = '') {
    this.screen = screen;
    if (stops && this.speaking) {
      this.stopVoice();
    }
    if (kind === 'clear') {
      // What was printed is announced before it goes; removed text is not announced.
      this.flush();
      this.region.textContent = '';
      this.held = [];
      this.prompt = '';
      return;
    }
    if (kind === 'echo') {
      // The name field itself echoes the typing to a screen reader; only the voice says it.
      if (this.speaking && !this.screenReader) {
        this.speak(text === ' ' ? 'espacio' : text, false, false);
      }
      return;
    }
    if (kind !== 'cue') {
      this.prompt = kind === 'prompt' ? text : '';
    }
    this.pending.push(text);
    if (this.speaking) {
      this.speak(text);
    }
  }

  // Called whenever the game waits (a key or line read, a tune, a pause): the lines printed
  // since it last waited become one announcement, one paragraph of the live region with a line
  // end between lines, in their printed order. A screen reader may read separate nodes added
  // together, even the paragraphs of one node, in any order; one text is read as it stands.
  flush() {
    if (this.pending.length === 0) {
      return;
    }
    this.announce(this.pending);
    this.pending = [];
  }

  announce(lines) {
    if (this.speaking && this.screenReader) {
      return; // one voice: the page's
    }
    if (this.holding) {
      this.held.push(lines);
      return;
    }
    const node = document.createElement('p');
    node.textContent = lines.join('\n');
    this.region.appendChild(node);
    while (this.region.childElementCount > ZvSpokenText.keptAnnouncements) {
      this.region.firstElementChild.remove();
    }
  }

  // The screen again: announced once more, and said by the voice when it is on.
  repeat() {
    this.flush();
    if (this.screen === '') {
      return;
    }
    this.announce(this.screen.split('\n'));
    if (this.speaking) {
      this.stopVoice();
      this.speakScreen();
    }
  }

  // The end of the program, said by the voice; a screen reader hears it with the button that
  // takes the focus then.
  sayEnd(words) {
    this.flush();
    if (this.speaking) {
      this.speak(words);
    }
  }

  // How far what was given has been heard: 1 by the page's voice (`saidAt` when all of it had
  // been said, -1 while some is still being said), 2 by a screen reader (no end can be known),
  // 0 not by ear.
  progress() {
    if (this.speaking) {
      return { hearing: 1, saidAt: this.saidThrough >= this.posted ? this.saidAt : -1 };
    }
    return { hearing: this.screenReader ? 2 : 0, saidAt: -1 };
  }

  toggleScreenReader() {
    this.setScreenReader(!this.screenReader);
    try {
      localStorage.setItem(ZvSpokenText.readerKey, this.screenReader ? 'on' : 'off');
    } catch (error) {
      // Storage refused: the setting lasts as long as the page.
    }
    const words = this.screenReader ? 'Lector de pantalla activado' : 'Lector de pantalla desactivado';
    this.announce([words]);
    if (this.speaking) {
      this.speak(words);
    }
  }

  setScreenReader(on) {
    this.screenReader = on;
    this.readerButton.setAttribute('aria-pressed', String(on));
  }

  toggle() {
    if (!this.synthesis) {
      return;
    }
    this.setSpeaking(!this.speaking);
    try {
      localStorage.setItem(ZvSpokenText.settingKey, this.speaking ? 'on' : 'off');
    } catch (error) {
      // Storage refused: the setting lasts as long as the page.
    }
    this.stopVoice();
    if (this.speaking) {
      this.speak('Voz activada');
      this.speakScreen(); // what is on the screen now, again, as on the desktop
    } else {
      this.speak('Voz desactivada', true);
    }
  }

  setSpeaking(on) {
    this.speaking = on;
    this.button.setAttribute('aria-pressed', String(on));
  }

  storedSetting() {
    return window.zvStoredSetting(ZvSpokenText.settingKey) === 'on'; // read by start.js
  }

  // A Spanish voice of Spain when there is one, else a voice tagged only as Spanish, else any
  // other Spanish voice, else the default.
  chooseVoice() {
    const voices = this.synthesis.getVoices() || [];
    const lang = (voice) => String(voice.lang || '').toLowerCase().replace('_', '-');
    this.voice = voices.find((voice) => lang(voice) === 'es-es') ||
      voices.find((voice) => lang(voice) === 'es') ||
      voices.find((voice) => lang(voice).startsWith('es-')) || null;
  }

  speakScreen() {
    for (const line of this.screen.split('\n')) {
      this.speak(line);
    }
  }

  // Stops what is being said and drops what is queued: all of it counts as said.
  stopVoice() {
    this.synthesis.cancel();
    this.said(this.posted);
  }

  // Every text up to `token` has been said or stopped.
  said(token) {
    if (token > this.saidThrough) {
      this.saidThrough = token;
      if (this.saidThrough >= this.posted) {
        this.saidAt = performance.now();
      }
    }
  }

  // Queues one text after what is being said; `evenIfOff` for the words that say it went off;
  // `counted`: its end is waited for (not for a typed character).
  speak(text, evenIfOff = false, counted = true) {
    const words = text.trim();
    if (words === '' || (!this.speaking && !evenIfOff)) {
      return;
    }
    const utterance = new SpeechSynthesisUtterance(words);
    utterance.lang = this.voice ? this.voice.lang : 'es-ES';
    if (this.voice) {
      utterance.voice = this.voice;
    }
    if (counted) {
      const token = ++this.posted;
      const said = () => this.said(token);
      utterance.addEventListener('end', said);
      utterance.addEventListener('error', said);
    }
    this.synthesis.speak(utterance);
  }
}

ZvSpokenText.settingKey = 'zv-voice';
ZvSpokenText.readerKey = 'zv-screen-reader';
// How long after the page's load the first announcements wait, in milliseconds.
ZvSpokenText.settleMs = 500;
// Enough for a whole screen; older announcements leave the region without being announced.
ZvSpokenText.keptAnnouncements = 20;
