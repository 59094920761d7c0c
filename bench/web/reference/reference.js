// The benchmarks' reference page: what the game page must do before its first picture, done the
// least costly way. A script and a style sheet of their own (for a strict
// Content-Security-Policy), a labelled text field that has the focus before the page's load
// event (for a screen reader's focus mode), a 640 x 480 picture in the 16 colours put on the
// canvas with putImageData; and a silent AudioWorklet once a key is pressed, as the game's
// sound starts. The picture (the title screen) is written into this file by the benchmark as
// runs of colour numbers: base64 of three bytes a run, the colour and the run's length (low
// byte first).
'use strict';
const runs = '__PICTURE_RUNS__';
const palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

document.getElementById('keyboard-field').focus({ preventScroll: true });

const bytes = atob(runs);
const rgba = new Uint8ClampedArray(640 * 480 * 4);
let at = 0;
for (let i = 0; i + 2 < bytes.length; i += 3) {
  const colour = palette[bytes.charCodeAt(i) & 15];
  const end = at + 4 * (bytes.charCodeAt(i + 1) | (bytes.charCodeAt(i + 2) << 8));
  for (; at < end; at += 4) {
    rgba[at] = colour >> 16;
    rgba[at + 1] = (colour >> 8) & 255;
    rgba[at + 2] = colour & 255;
    rgba[at + 3] = 255;
  }
}
document.getElementById('screen').getContext('2d', { alpha: false })
  .putImageData(new ImageData(rgba, 640, 480), 0, 0);
performance.mark('zv-first-frame');

let context = null;
document.addEventListener('keydown', () => {
  if (context) {
    return;
  }
  context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
  context.audioWorklet.addModule('silence-worklet.js').then(() => {
    new AudioWorkletNode(context, 'silence', { numberOfInputs: 0, outputChannelCount: [1] })
      .connect(context.destination);
  });
});
