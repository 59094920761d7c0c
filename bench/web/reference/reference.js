// The benchmarks' reference page: one canvas, one 640 x 480 picture drawn on it, and a silent
// AudioWorklet once a key is pressed (as the game's sound starts), then nothing.
'use strict';
const canvas = document.getElementById('screen');
const picture = new Image();
picture.onload = () => {
  canvas.getContext('2d').drawImage(picture, 0, 0);
  performance.mark('zv-first-frame');
};
picture.src = 'picture.png';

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
