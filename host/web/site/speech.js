// The game's printed text for those who cannot see the picture: a live region that the player's
// own screen reader reads, and the page's own voice (the browser's speech synthesis), switched on
// and off with the Voz button or Ctrl+Alt+S and remembered for the site.
'use strict';

class ZvSpokenText {
  // `region`: the element with aria-live; `button`: the Voz button (aria-pressed).
  constructor(region, button) {
    this.region = region;
    this.button = button;
    this.prompt = ''; // the prompt not yet followed by an ended line or a clear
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

  // kind: 'line' (an ended line), 'prompt' (the text before a key or a line is read) or 'clear'.
  say(kind, text) {
    if (kind === 'clear') {
      // Removed text is not announced: the next line starts a new announcement.
      this.region.textContent = '';
      this.prompt = '';
      if (this.speaking) {
        this.synthesis.cancel();
      }
      return;
    }
    this.prompt = kind === 'prompt' ? text : '';
    // Each line a node of its own, added at the end: only the new node is announced.
    const line = document.createElement('p');
    line.textContent = text;
    this.region.appendChild(line);
    while (this.region.childElementCount > ZvSpokenText.keptLines) {
      this.region.firstElementChild.remove();
    }
    if (this.speaking) {
      this.speak(text);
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
    if (this.speaking) {
      // What is on the screen now, again, as on the desktop.
      for (const line of this.region.children) {
        this.speak(line.textContent);
      }
    } else {
      this.synthesis.cancel();
    }
  }

  setSpeaking(on) {
    this.speaking = on;
    this.button.setAttribute('aria-pressed', String(on));
  }

  storedSetting() {
    try {
      return localStorage.getItem(ZvSpokenText.settingKey) === 'on';
    } catch (error) {
      return false;
    }
  }

  // A Spanish voice of Spain when there is one, else any Spanish voice, else the default.
  chooseVoice() {
    const voices = this.synthesis.getVoices() || [];
    const lang = (voice) => String(voice.lang || '').toLowerCase().replace('_', '-');
    this.voice = voices.find((voice) => lang(voice) === 'es-es') ||
      voices.find((voice) => lang(voice) === 'es' || lang(voice).startsWith('es-')) || null;
  }

  speak(text) {
    const words = text.trim();
    if (words === '') {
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
// Enough for a whole screen; older lines leave the region without being announced.
ZvSpokenText.keptLines = 40;
