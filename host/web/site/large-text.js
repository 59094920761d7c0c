// "Texto grande": the text of the current screen a second time, in large type beside or below the
// picture, for a small screen where the picture's letters are too small to read. It shows the
// lines printed since the last clear, as printed, with the options of a question one per line;
// while a line is typed, the row being typed. Not a live region: the screen reader hears the live
// region already. The player's choice is kept for the site; until it is made, it is on where the
// picture's letters are under 7 CSS px wide.
//
// A screen shows from its top. Where it does not fit, the type gets smaller, down to 18 px;
// then the text scrolls, starting below the screen's heading (the game's title row) with a sign
// at the bottom while more follows. While a line is typed, the first line below the heading (the
// score) stays at the top and the typed row at the bottom. On a touch screen a tap on an option
// answers it, as its digit does.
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
    this.onOption = null; // (digit) => ..., where a tap on an option answers it
    button.addEventListener('click', () => this.toggle());
    panel.addEventListener('scroll', () => this.showSign());
    panel.addEventListener('click', (event) => {
      const option = event.target.closest('p[data-option]');
      if (option && this.onOption) {
        this.onOption(option.dataset.option);
      }
    });
  }

  // kind: 'line', 'prompt' or 'clear', as for speech; `text` as printed.
  say(kind, text) {
    if (kind === 'clear') {
      this.panel.textContent = '';
      this.typing = null;
      this.fit();
      return;
    }
    if (kind === 'line' && this.typing) {
      // The typed line ends: the game prints it whole.
      this.typing.remove();
      this.typing = null;
    }
    for (const part of ZvLargeText.parts(text)) {
      const line = document.createElement('p');
      line.textContent = part.text;
      if (part.option) {
        line.dataset.option = part.option;
      }
      if (ZvLargeText.isHeading(part.text)) {
        line.className = 'heading';
      }
      this.panel.appendChild(line);
      if (kind === 'prompt') {
        this.prompt = line;
      }
    }
    this.fit();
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
      this.typing.classList.add('typing');
    }
    this.typing.textContent = shown;
    this.fit();
  }

  // The type as large as lets the screen fit, 20 px down to 18 px; what must scroll starts
  // below the heading, or keeps the typed row in sight with the line above it.
  fit() {
    const panel = this.panel;
    if (!this.shown) { // reading the sizes lays the page out: not for a hidden panel
      return;
    }
    const lines = [...panel.children];
    lines.forEach((line) => line.classList.remove('kept'));
    for (const size of ZvLargeText.sizes) {
      panel.style.fontSize = size + 'px';
      if (panel.scrollHeight <= panel.clientHeight) {
        break;
      }
    }
    const first = lines.find((line) => !line.classList.contains('heading'));
    if (panel.scrollHeight <= panel.clientHeight || !first) {
      panel.scrollTop = 0;
    } else if (this.typing) {
      if (first !== this.typing) {
        first.classList.add('kept');
      }
      panel.scrollTop = panel.scrollHeight;
    } else {
      panel.scrollTop = first.offsetTop - lines[0].offsetTop;
    }
    this.showSign();
  }

  // The sign that more follows below, while it does (not while a line is typed: the typed row
  // is the last).
  showSign() {
    const panel = this.panel;
    const more = this.shown && !this.typing &&
      panel.scrollTop + panel.clientHeight < panel.scrollHeight - 1;
    if (more !== panel.classList.contains('more')) {
      panel.classList.toggle('more', more);
    }
  }

  // A printed line as the panel shows it: [{ text, option }], without the spaces that place it
  // on the screen, a row of numbered options ("1.F. Trueba   2.J.L. Garci") as one option per
  // line, each with its digit. Options are the numbers 1, 2, 3, ... in this order, each at the
  // start or after a blank, with a full stop and then the option's text (not another full stop
  // or a digit); at least two of them, as the speech has them.
  static parts(text) {
    const starts = [];
    for (let at = 0; at + 2 < text.length; ++at) {
      if (text[at] === String(starts.length + 1) && text[at + 1] === '.' &&
          (at === 0 || text[at - 1] === ' ') && !/[.0-9]/.test(text[at + 2])) {
        starts.push(at);
      }
    }
    const pieces = [];
    if (starts.length < 2) {
      pieces.push({ text, option: null });
    } else {
      pieces.push({ text: text.slice(0, starts[0]), option: null });
      starts.forEach((at, i) => pieces.push({ text: text.slice(at, starts[i + 1]), option: text[at] }));
    }
    return pieces.map((piece) => ({ ...piece, text: piece.text.trim() }))
      .filter((piece) => piece.text !== '');
  }

  // The screen's heading: the row with the game's name alone (the page has it as its title).
  static isHeading(text) {
    return text.replace(/[^\p{L}]/gu, '') === document.title;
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
// The type's sizes in CSS px, largest first, tried until the screen fits.
ZvLargeText.sizes = [20, 19, 18];
