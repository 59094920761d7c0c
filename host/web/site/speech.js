// The game's printed text for those who cannot see the picture: a live region that the player's
// own screen reader reads, and the page's own voice (the browser's speech synthesis), switched on
// and off with the Voz button or Ctrl+Alt+S and remembered for the site; Ctrl+Alt+R hears the
// screen again.
'use strict';

class ZvSpokenText {
  // `region`: the element with aria-live; `button`: the Voz button (aria-pressed).
  constructor(region, button) {
    this.region = region;
    this.button = button;
    this.prompt = ''; // the prompt not yet followed by an ended line or a clear
    this.screen = ''; // what switching on or hearing again reads: the console's, one line a line
    this.pending = []; // lines printed since the game last waited, not yet announced
    this.synthesis = 'speechSynthesis' in window && 'SpeechSynthesisUtterance' in window
      ? window.speechSynthesis : null;
    this.voice = null;
    this.speaking = false;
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
      this.synthesis.cancel();
    }
    if (kind === 'clear') {
      // What was printed is announced before it goes; removed text is not announced.
      this.flush();
      this.region.textContent = '';
      this.prompt = '';
      return;
    }
    if (kind === 'echo') {
      // The name field itself echoes the typing to a screen reader; only the voice says it.
      if (this.speaking) {
        this.speak(text === ' ' ? 'espacio' : text);
      }
      return;
    }
    this.prompt = kind === 'prompt' ? text : '';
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
      this.synthesis.cancel();
      this.speakScreen();
    }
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
    this.synthesis.cancel();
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

  // Queues one text after what is being said; `evenIfOff` for the words that say it went off.
  speak(text, evenIfOff = false) {
    const words = text.trim();
    if (words === '' || (!this.speaking && !evenIfOff)) {
      return;
    }
    const utterance = new SpeechSynthesisUtterance(words);
    utterance.lang = this.voice ? this.voice.lang : 'es-ES';
    if (this.voice) {
      utterance.voice = this.voice;
    }
    this.synthesis.speak(utterance);
  }
}

ZvSpokenText.settingKey = 'zv-voice';
// Enough for a whole screen; older announcements leave the region without being announced.
ZvSpokenText.keptAnnouncements = 20;
