// The picture and the room it takes: the 640 × 480 canvas as large as the page leaves it room,
// beside or below the large text, and the whole game in full screen. A whole number of device
// pixels per picture pixel where that comes within 4 % of the room's largest 4:3 picture (the
// canvas itself, pixelated); otherwise that picture, drawn sharp on a second canvas of the
// picture's size in device pixels: scaled up by the largest whole number with nearest neighbour,
// the rest with linear filtering, so that each picture pixel is a block of whole device pixels
// with at most one blended pixel at its edges. (The second canvas is drawn by the page, not
// scaled by the browser: one engine shows a large canvas scaled by CSS without filtering.)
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
    // The sharp picture, shown instead of the canvas where a scale is not whole, and the
    // nearest-neighbour step it is drawn from (a scale of 2 or more); made when first needed.
    this.sharpView = null;
    this.wholeStep = null;
    this.sharpSize = null;
    this.lineRead = false;
    this.tallest = new Map(); // the visible height seen at each width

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
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', () => this.fitOnceStarted());
    }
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
    this.copySharp();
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
    this.stage.classList.remove('sized', 'without-room');
    this.stage.style.height = '';
    this.panel.style.width = '';
    this.panel.classList.remove('with-text');
    const textShown = !this.largeTextPanel.hidden;
    this.largeTextPanel.hidden = true;
    const box = this.stage.getBoundingClientRect();
    const room = { width: box.width, height: box.height };
    this.largeTextPanel.hidden = !textShown;
    return room;
  }

  // The picture's size for a room (CSS pixels): `width` and `height` in CSS pixels,
  // `deviceWidth` and `deviceHeight` in device pixels, `scale` the whole number of device pixels
  // per picture pixel it is drawn at before any filtering, and `filtered` when the rest is
  // scaled linearly.
  static pictureSize(width, height, ratio = window.devicePixelRatio || 1) {
    // In device pixels, the largest 4:3 picture of the room.
    const roomWidth = Math.max(1, Math.floor(width * ratio + 0.01));
    const roomHeight = Math.max(1, Math.floor(height * ratio + 0.01));
    let w = Math.min(roomWidth, Math.floor(roomHeight * 4 / 3));
    let h = Math.min(roomHeight, Math.round(w * 3 / 4));
    const whole = Math.floor(w / 640);
    if (whole >= 1 && whole * 640 >= 0.96 * w) {
      [w, h] = [640 * whole, 480 * whole];
    }
    return {
      width: w / ratio, height: h / ratio, deviceWidth: w, deviceHeight: h,
      scale: Math.max(1, whole), filtered: whole * 640 !== w,
    };
  }

  pictureSize(width, height) {
    return ZvLayout.pictureSize(width, height);
  }

  // Shows the picture at `size` in the middle of `room` (CSS pixels), from a whole CSS pixel (a
  // browser may place an element that starts between two pixels on either): the canvas itself,
  // pixelated, at a whole scale; the sharp picture otherwise.
  setPictureSize(size, room) {
    const sharp = size.filtered;
    if (sharp && !this.sharpView) {
      this.sharpView = document.createElement('canvas');
      this.sharpView.id = 'screen-sharp';
      this.sharpView.setAttribute('aria-label', this.canvas.getAttribute('aria-label') || '');
      this.canvas.after(this.sharpView);
    }
    const shown = sharp ? this.sharpView : this.canvas;
    // Sized in device pixels and scaled down by the device pixel ratio: a CSS length (kept in
    // 64ths of a pixel) cannot say 640 device pixels at a ratio of 3, and a picture a little
    // short or long of its pixels loses or doubles a column. Out of the flow (the stage's size
    // is the room), at a whole CSS pixel.
    const ratio = window.devicePixelRatio || 1;
    shown.style.width = size.deviceWidth + 'px';
    shown.style.height = size.deviceHeight + 'px';
    shown.style.transform = ratio === 1 ? '' : `scale(${1 / ratio})`;
    shown.style.left = Math.max(0, Math.floor((room.width - size.width) / 2)) + 'px';
    shown.style.top = Math.max(0, Math.floor((room.height - size.height) / 2)) + 'px';
    this.canvas.hidden = sharp;
    if (this.sharpView) {
      this.sharpView.hidden = !sharp;
    }
    this.sharpSize = sharp ? size : null;
    if (sharp) {
      this.sharpView.width = size.deviceWidth;
      this.sharpView.height = size.deviceHeight;
      if (size.scale >= 2) {
        this.wholeStep = this.wholeStep || document.createElement('canvas');
        this.wholeStep.width = 640 * size.scale;
        this.wholeStep.height = 480 * size.scale;
      }
    }
    this.copySharp();
  }

  // The sharp picture drawn again from the canvas, when it is shown.
  copySharp() {
    if (!this.sharpSize) {
      return;
    }
    let source = this.canvas;
    if (this.sharpSize.scale >= 2) {
      const step = this.wholeStep.getContext('2d', { alpha: false });
      step.imageSmoothingEnabled = false;
      step.drawImage(this.canvas, 0, 0, this.wholeStep.width, this.wholeStep.height);
      source = this.wholeStep;
    }
    const view = this.sharpView.getContext('2d', { alpha: false });
    view.imageSmoothingEnabled = true;
    view.imageSmoothingQuality = 'low'; // linear
    view.drawImage(source, 0, 0, this.sharpView.width, this.sharpView.height);
  }

  // The element the picture is shown in.
  get shownPicture() {
    return this.sharpSize ? this.sharpView : this.canvas;
  }

  // The game reads a line (the name) or no longer does: the device's keyboard may rise for it.
  setLineRead(reading) {
    this.lineRead = reading;
  }

  // Whether the device's keyboard is up: while a line is read on a touch screen, the visible
  // part of the page much lower than it has been at this width.
  keyboardUp() {
    if (!this.touchScreen) {
      return false; // and no size read (each lays the page out)
    }
    const height = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    const width = window.innerWidth;
    const tallest = Math.max(this.tallest.get(width) || 0, height);
    this.tallest.set(width, tallest);
    return this.lineRead && height < 0.75 * tallest;
  }

  fit() {
    const up = this.keyboardUp();
    document.documentElement.classList.toggle('keyboard-up', up);
    // Where the keyboard leaves the page less than its layout (a browser that only pans), the
    // game takes the part in sight.
    const visible = up && window.visualViewport ? window.visualViewport.height : 0;
    this.game.style.height = up && visible && visible < window.innerHeight - 1 ? visible + 'px' : '';
    const room = this.stageRoom();
    const largeText = this.largeText;
    const beside = getComputedStyle(this.game).flexDirection === 'row';
    if (beside) {
      // The panel takes what the picture at the full height leaves, beyond its own width.
      const spare = Math.floor(room.width - room.height * 4 / 3);
      if (spare > 0) {
        this.panel.style.width = this.panel.getBoundingClientRect().width + spare + 'px';
        room.width -= spare;
      }
    }
    largeText.apply(this.pictureSize(room.width, room.height).width);
    if (!largeText.shown) {
      this.setPictureSize(this.pictureSize(room.width, room.height), room);
      return;
    }
    // With the large text: beside the picture in a wide, low viewport (the stage's room does
    // not change), below it otherwise (the stage keeps the picture's height, the text the rest);
    // while the keyboard is up, the text alone.
    this.panel.classList.add('with-text');
    if (up) {
      this.stage.classList.add('without-room');
    } else {
      const height = beside ? room.height : Math.max(room.height - ZvLayout.largeTextRoom, 1);
      const size = this.pictureSize(room.width, height);
      this.setPictureSize(size, { width: room.width, height: beside ? room.height : size.height });
      this.stage.classList.add('sized');
      this.stage.style.height = beside ? '' : size.height + 'px';
    }
    largeText.fit();
  }
}

// The large text, where it is on and shares the column with the picture, keeps at least this
// many CSS pixels of height: seven lines of its smallest type.
ZvLayout.largeTextRoom = 7 * 25 + 8;
