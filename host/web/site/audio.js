// The sound output of the page: an AudioWorklet that runs the game's square-wave synthesiser
// (synth.wasm, the same C++ as the desktop's) at 48 kHz, behind a gain node for the mute
// button. Browsers start sound only after a key or a tap: start() is called from those. Tones
// handed over before the output runs are kept and handed on, on their time line, once it runs.
'use strict';

class ZvAudioOutput {
  constructor(workletUrl, synthUrl) {
    this.workletUrl = workletUrl;
    this.synthUrl = synthUrl;
    this.context = null;
    this.node = null;
    this.gain = null;
    this.muted = false;
    this.quietTimer = null;
    this.early = []; // tones handed over before the output was ready
    // How far behind the block being rendered a tune's first note is placed, in samples; 0 for
    // the worklet's own. A game on the tests' virtual clock hands notes over without a lead.
    this.margin = 0;
  }

  start() {
    if (this.context) {
      // 'interrupted': a call or the lock screen on some phones; it resumes as from suspended.
      if (this.context.state === 'suspended' || this.context.state === 'interrupted') {
        this.context.resume().catch(() => {});
      }
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || !window.AudioWorkletNode) {
      return; // the game runs silent
    }
    try {
      this.context = new AudioContextClass({ sampleRate: 48000, latencyHint: 'interactive' });
    } catch (error) {
      return;
    }
    const context = this.context;
    Promise.all([
      context.audioWorklet.addModule(this.workletUrl),
      fetch(this.synthUrl).then((response) => response.arrayBuffer())
        .then((bytes) => WebAssembly.compile(bytes)),
    ]).then(([, module]) => {
      this.node = new AudioWorkletNode(context, 'zv-synth', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: { module, margin: this.margin },
      });
      this.gain = context.createGain();
      this.gain.gain.value = this.muted ? 0 : 1;
      this.node.connect(this.gain);
      this.gain.connect(context.destination);
      this.node.port.onmessage = () => this.quiet(); // the worklet has gone silent
      // The tones kept meanwhile, as if handed over all at once when the first one was: the
      // first starts now and the rest follow it on the tune's time line.
      const early = this.early;
      this.early = [];
      for (const entry of early) {
        this.node.port.postMessage({ ...entry, now: early[0].now });
      }
      this.quiet();
    }).catch((error) => {
      this.context = null; // the game runs silent; nothing more is kept
      this.early = [];
      console.error('sound output:', error);
    });
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.gain) {
      this.gain.gain.value = muted ? 0 : 1;
    }
  }

  // One scheduled tone or pause; `now` is the host's queue tick when it is handed over.
  play(start, divisor, soundTicks, silentTicks, now) {
    if (!this.node) {
      if (this.context) {
        this.early.push({ start, divisor, soundTicks, silentTicks, now });
      }
      return;
    }
    clearTimeout(this.quietTimer);
    this.quietTimer = null;
    if (this.context.state === 'suspended' || this.context.state === 'interrupted') {
      this.context.resume().catch(() => {});
    }
    this.node.port.postMessage({ start, divisor, soundTicks, silentTicks, now });
  }

  // The output stops after a few seconds of silence (no processor time while the game waits
  // for a key) and starts again with the next tone.
  quiet() {
    clearTimeout(this.quietTimer);
    this.quietTimer = setTimeout(() => {
      this.quietTimer = null;
      if (this.context.state === 'running') {
        this.context.suspend().catch(() => {});
      }
    }, 3000);
  }
}
