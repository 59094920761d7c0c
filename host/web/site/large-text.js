// "Texto grande": the text of the current screen a second time, in large type beside or below the
// picture, for a small screen where the picture's letters are too small to read. It shows the
// lines printed since the last clear, as they are handed on for speech, with the options of a
// question one per line; while a line is typed, the row being typed. Not a live region: the
// screen reader hears the live region already. The player's choice is kept for the site; until
// it is made, it is on where the picture's letters are under 7 CSS px wide.
'use strict';

class ZvLargeText {
  // `panel`: the element that shows the text; `button`: the Texto grande button (aria-pressed);
  // `changed`: called when the panel is shown or hidden (the picture is fitted again).
  constructor(panel, button, changed) {
    this.panel = panel;
    this.button = button;
    this.changed = changed;
    this.typing = null; // the element of the row being typed
    this.prompt = null; // the element of the last prompt
    this.shown = false;
    this.chosen = this.storedSetting();
    button.addEventListener('click', () => this.toggle());
  }

  // kind: 'line', 'prompt' or 'clear', as for speech.
  say(kind, text) {
    if (kind === 'clear') {
      this.panel.textContent = '';
      this.typing = null;
      return;
    }
    if (kind === 'line' && this.typing) {
      // The typed line ends: the game prints it whole.
      this.typing.remove();
      this.typing = null;
    }
    for (const part of ZvLargeText.parts(text)) {
      const line = document.createElement('p');
      line.textContent = part;
      this.panel.appendChild(line);
      if (kind === 'prompt') {
        this.prompt = line;
      }
    }
    this.showLast();
  }

  // Where the screen's text is longer than the panel, the newest line stays in sight.
  showLast() {
    if (this.shown) { // reading the height lays the page out: not for a hidden panel
      this.panel.scrollTop = this.panel.scrollHeight;
    }
  }

  // While a line is read: `text` is its row as far as typed (the prompt and the name).
  lineText(text) {
    const shown = text.trim();
    if (!this.typing) {
      if (this.prompt && this.prompt.isConnected && this.prompt === this.panel.lastElementChild) {
        this.typing = this.prompt; // the prompt's row is the typed row
      } else {
        this.typing = document.createElement('p');
        this.panel.appendChild(this.typing);
      }
      this.typing.className = 'typing';
    }
    this.typing.textContent = shown;
    this.showLast();
  }

  // A printed line as the panel shows it: without the spaces that place it on the screen, and
  // a row of numbered options ("1.F. Trueba   2.J.L. Garci") as one option per line.
  static parts(text) {
    // Options as printed ("1.Uno  2.Dos") or as spoken ("1, Uno;  2, Dos"), one a line.
    const parts = text.split(/;?\s{2,}(?=\d\.)|;\s+(?=\d, )/).map((part) => part.trim())
      .filter((part) => part !== '');
    return parts.length > 0 ? parts : [];
  }

  // Where the player has not chosen: on when the picture's letters (8 of its pixels) would be
  // under 7 CSS px wide.
  apply(pictureWidth) {
    const on = this.chosen === null ? pictureWidth * 8 / 640 < 7 : this.chosen;
    this.show(on);
  }

  show(on) {
    this.button.setAttribute('aria-pressed', String(on));
    if (on !== this.shown) {
      this.shown = on;
      this.panel.hidden = !on;
      this.changed();
    }
  }

  toggle() {
    this.chosen = !this.shown;
    try {
      localStorage.setItem(ZvLargeText.settingKey, this.chosen ? 'on' : 'off');
    } catch (error) {
      // Storage refused: the choice lasts as long as the page.
    }
    this.show(this.chosen);
  }

  storedSetting() {
    const value = window.zvStoredSetting(ZvLargeText.settingKey); // read by start.js
    return value === 'on' ? true : value === 'off' ? false : null;
  }
}

ZvLargeText.settingKey = 'zv-large-text';
