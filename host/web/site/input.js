// The game's keys: the keyboard through a text field out of sight (so that dead keys and input
// methods give their characters), the touch bar, and the field while the game reads a line.
// Keys are queued in the order they came; the host takes them one by one.
'use strict';

class ZvInput {
  // `elements`: field, label, lineEntry, touchBar and the page's control groups (`controls`);
  // `touchScreen`; `onActivity()`: a key or tap of the player (the sound may start);
  // `onSpeechKey(letter)`: Ctrl+Alt+S ('s'), Ctrl+Alt+R ('r') or Ctrl+Alt+L ('l').
  constructor(elements, touchScreen, onActivity, onSpeechKey) {
    this.field = elements.field;
    this.label = elements.label;
    this.lineEntry = elements.lineEntry;
    this.touchBar = elements.touchBar;
    this.touchScreen = touchScreen;
    this.onActivity = onActivity;
    this.onSpeechKey = onSpeechKey;
    this.pending = []; // {text} or {key}, in the order they came
    this.wake = null;
    this.lineRead = false;
    this.focusBeforeLine = null;

    document.addEventListener('keydown', (event) => this.onKeyDown(event));
    const field = this.field;
    field.addEventListener('input', (event) => {
      if (event.isComposing) {
        return;
      }
      if (event.inputType && event.inputType.startsWith('delete')) {
        this.queue({ key: 'Backspace' }); // soft keyboards that send no key event
        field.value = '';
        return;
      }
      if (event.inputType === 'insertLineBreak') {
        this.queue({ key: 'Enter' });
        field.value = '';
        return;
      }
      this.takeFieldText();
    });
    field.addEventListener('compositionend', () => this.takeFieldText());

    // The window back from another one with the focus nowhere in the page: the keyboard's field
    // takes it, so that a screen reader is back in its focus mode and the keys are the game's.
    window.addEventListener('focus', () => {
      if (document.activeElement === null || document.activeElement === document.body) {
        this.focusKeyboard();
      }
    });

    document.addEventListener('pointerdown', (event) => {
      // The buttons that load the page again start no sound: its files would come from the
      // release that takes over.
      if (!event.target.closest('#update, #play-again')) {
        this.onActivity();
      }
      if (!event.target.closest('button, a, input')) {
        setTimeout(() => this.focusKeyboard(), 0);
      }
    });

    // A page control pressed with the mouse leaves the focus in the keyboard's field, also when
    // the press ends off the control: then no click gives the focus back, and Enter would press
    // the control instead of reaching the game.
    for (const controls of elements.controls) {
      controls.addEventListener('mousedown', (event) => {
        if (event.button === 0 && event.target.closest('button, a')) {
          event.preventDefault();
        }
      });
    }

    const touchBar = this.touchBar;
    if (touchScreen) {
      touchBar.hidden = false;
    }
    touchBar.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-key]');
      if (!button) {
        return;
      }
      this.onActivity();
      const key = button.dataset.key;
      this.queue(key.length === 1 ? { text: key } : { key });
    });
    // Buttons of the bar do not take the focus away from the field.
    touchBar.addEventListener('pointerdown', (event) => event.preventDefault());
  }

  queue(item) {
    this.pending.push(item);
    this.wakeUp();
  }

  // Ends a wait for input: something else came for the game (a bank of the player's own).
  wakeUp() {
    if (this.wake) {
      const wake = this.wake;
      this.wake = null;
      wake();
    }
  }

  hasInput() {
    return this.pending.length > 0;
  }

  take() {
    return this.pending.shift();
  }

  // Resolves when input comes or after `milliseconds` (never when negative).
  waitForInput(milliseconds) {
    return new Promise((resolve) => {
      if (this.pending.length > 0) {
        resolve();
        return;
      }
      let timer = null;
      this.wake = () => {
        if (timer !== null) {
          clearTimeout(timer);
        }
        resolve();
      };
      if (milliseconds >= 0) {
        timer = setTimeout(() => {
          this.wake = null;
          resolve();
        }, milliseconds);
      }
    });
  }

  static leftToBrowser(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.ctrlKey && event.altKey) {
      return false; // AltGr on some systems
    }
    return event.ctrlKey || event.metaKey || (event.altKey && !altGraph);
  }

  onKeyDown(event) {
    this.onActivity();
    // Ctrl+Alt+S switches the voice and Ctrl+Alt+R hears the screen again, as on the desktop;
    // Ctrl+Alt+L says whether a screen reader is used. The game never sees them.
    if (event.ctrlKey && event.altKey && !event.metaKey) {
      const letter = event.key.toLowerCase();
      if (letter === 's' || letter === 'r' || letter === 'l') {
        event.preventDefault();
        if (!event.repeat) {
          this.onSpeechKey(letter);
        }
        return;
      }
    }
    if (ZvInput.leftToBrowser(event) || event.isComposing || event.keyCode === 229) {
      return;
    }
    // Enter and Space press a page's button or link that has the focus.
    if ((event.key === 'Enter' || event.key === ' ') && event.target.closest &&
        event.target.closest('button, a')) {
      return;
    }
    if (ZvInput.namedKeys.has(event.key)) {
      event.preventDefault();
      this.queue({ key: event.key });
      return;
    }
    // Characters come from the field's input events (dead keys, composition); a key pressed
    // while the field does not have the focus gives its character here.
    if (event.target !== this.field && [...event.key].length === 1) {
      event.preventDefault();
      this.queue({ text: event.key });
    }
  }

  takeFieldText() {
    if (this.field.value !== '') {
      this.queue({ text: this.field.value });
      this.field.value = '';
      this.field.placeholder = ''; // the name being typed shows in the picture and the large text
    }
  }

  // The keyboard's field takes the focus back after every page control; on a touch screen only
  // while a line is read, so that the device's keyboard does not rise for a key.
  focusKeyboard() {
    if (!this.touchScreen || this.lineEntry.classList.contains('shown')) {
      this.field.focus({ preventScroll: true });
    }
  }

  // The game reads a line (`reading`) or no longer does; `prompt` is what it asked. Returns
  // whether that changed.
  setLineRead(reading, prompt) {
    if (reading === this.lineRead) {
      return false;
    }
    this.lineRead = reading;
    if (this.touchScreen) {
      this.lineEntry.classList.toggle('shown', reading);
      this.touchBar.classList.toggle('reading', reading);
    }
    if (reading) {
      this.startLineRead(prompt);
    } else {
      this.endLineRead();
    }
    return true;
  }

  // While a line is read the field has the focus and the prompt as its name, so that a screen
  // reader says what is asked and echoes the typing; the focus then goes back where it was.
  startLineRead(prompt) {
    this.label.textContent = prompt.trim() || 'Escribe tu nombre';
    // Where the device's keyboard rises only for a tap on the field, the field says so.
    this.field.placeholder = this.touchScreen ? 'Toca aquí para escribir' : '';
    this.focusBeforeLine = document.activeElement;
    this.field.focus({ preventScroll: true });
  }

  endLineRead() {
    this.label.textContent = 'Teclado del juego';
    const before = this.focusBeforeLine;
    this.focusBeforeLine = null;
    if (before === this.field) {
      return;
    }
    if (before && before !== document.body && before.isConnected && typeof before.focus === 'function') {
      before.focus({ preventScroll: true });
    } else if (document.activeElement === this.field) {
      this.field.blur();
    }
  }

  // The program has ended: the field and the touch bar are no longer for a line.
  ended() {
    this.lineEntry.classList.remove('shown');
    this.touchBar.classList.remove('reading');
  }
}

// Keys without a character that the game is given; the rest stays with the browser. Tab and
// Shift+Tab move the focus between the game's field and the page's controls, as on any page.
ZvInput.namedKeys = new Set(['Enter', 'Escape', 'Backspace', 'ArrowLeft', 'ArrowRight',
  'ArrowUp', 'ArrowDown', 'Home', 'End', 'Insert', 'Delete', 'PageUp', 'PageDown', 'F1', 'F2',
  'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10']);
