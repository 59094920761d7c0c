// The picture and the room it takes: the 640 × 480 canvas at the largest size the page leaves it
// (a whole number of device pixels per picture pixel where that fills the room), beside or
// below the large text, and the whole game in full screen.
'use strict';

class ZvLayout {
  // `elements`: canvas, stage, panel, game, largeTextPanel and fullScreenButton; `largeText`:
  // the ZvLargeText; `keepFocus()`: gives the keyboard's field its focus back.
  constructor(elements, largeText, touchScreen, keepFocus) {
    this.canvas = elements.canvas;
    this.stage = elements.stage;
    this.panel = elements.panel;
    this.game = elements.game;
    this.largeTextPanel = elements.largeTextPanel;
    this.largeText = largeText;
    this.touchScreen = touchScreen;
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.presented = false;

    // The whole game goes full screen: the picture with the touch bar, the large text and the
    // keyboard's field (the focus stays there).
    const button = elements.fullScreenButton;
    if (!this.game.requestFullscreen) {
      button.hidden = true;
    }
    button.addEventListener('click', () => {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        this.game.requestFullscreen().catch(() => {});
      }
      keepFocus();
    });
    // Entering and leaving (also with Esc) moves the focus to the body in every engine: it goes
    // back to the keyboard's field.
    document.addEventListener('fullscreenchange', () => {
      this.fit();
      keepFocus();
    });
    window.addEventListener('resize', () => this.fit());
    // The game's box also changes without a resize of the window: the safe areas of a phone
    // that turns, the browser's bars.
    if (window.ResizeObserver) {
      new ResizeObserver(() => this.fitOnceStarted()).observe(this.game);
    }
  }

  // `rgba`: the picture's 640 × 480 pixels as red, green, blue and alpha bytes. Returns whether
  // it was the first picture.
  present(rgba) {
    this.context.putImageData(new ImageData(rgba, 640, 480), 0, 0);
    if (this.presented) {
      return false;
    }
    this.presented = true;
    performance.mark('zv-first-frame'); // read by the benchmark
    return true;
  }

  // Before the first picture the page shows nothing else that a fit would move.
  fitOnceStarted() {
    if (!document.body.classList.contains('starting')) {
      this.fit();
    }
  }

  // The room the stage has when the large text takes none of it: the stage takes all the space
  // the panel leaves.
  stageRoom() {
    this.stage.classList.remove('sized');
    this.stage.style.height = '';
    this.panel.classList.remove('with-text');
    const textShown = !this.largeTextPanel.hidden;
    this.largeTextPanel.hidden = true;
    const room = { width: this.stage.clientWidth, height: this.stage.clientHeight };
    this.largeTextPanel.hidden = !textShown;
    return room;
  }

  // The picture's size in CSS pixels for a room: on a touch screen as large as the room allows;
  // elsewhere the largest whole number of device pixels per picture pixel that fits, or the fit
  // itself below one and on a small high-density screen where the whole number would leave
  // much of the room empty.
  pictureSize(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.max(Math.min(width * ratio / 640, height * ratio / 480), 0.01);
    let scale = Math.floor(fit);
    if (this.touchScreen || scale < 1 || (ratio > 1 && scale < 0.75 * fit)) {
      scale = fit;
    }
    return { width: 640 * scale / ratio, height: 480 * scale / ratio };
  }

  setPictureSize(size) {
    this.canvas.style.width = size.width + 'px';
    this.canvas.style.height = size.height + 'px';
  }

  fit() {
    const room = this.stageRoom();
    const largeText = this.largeText;
    largeText.apply(this.pictureSize(room.width, room.height).width);
    if (!largeText.shown) {
      this.setPictureSize(this.pictureSize(room.width, room.height));
      return;
    }
    // With the large text: beside the picture in a wide, low viewport (the stage's room does
    // not change), below it otherwise (the stage keeps the picture's height, the text the rest).
    const beside = getComputedStyle(this.game).flexDirection === 'row';
    this.panel.classList.add('with-text');
    const height = beside ? room.height : Math.max(room.height - ZvLayout.largeTextRoom, 1);
    const size = this.pictureSize(room.width, height);
    this.setPictureSize(size);
    this.stage.classList.add('sized');
    this.stage.style.height = beside ? '' : size.height + 'px';
    largeText.showLast();
  }
}

// The large text, where it is on and shares the column with the picture, keeps at least this
// many CSS pixels of height.
ZvLayout.largeTextRoom = 5 * 26;
