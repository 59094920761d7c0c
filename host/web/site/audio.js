// The sound output of the page: an AudioWorklet that runs the game's square-wave synthesiser
// (synth.wasm, the same C++ as the desktop's) at 48 kHz, behind a gain node for the mute
// button. Browsers start sound only after a key or a tap: start() is called from those; tones
// handed over before the output runs are not heard.
'use strict';

class ZvAudioOutput {
  constructor(workletUrl, synthUrl) {
    this.workletUrl = workletUrl;
    this.synthUrl = synthUrl;
    this.context = null;
    this.node = null;
    this.gain = null;
    this.muted = false;
  }

  start() {
    if (this.context) {
      if (this.context.state === 'suspended') {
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
        processorOptions: { module },
      });
      this.gain = context.createGain();
      this.gain.gain.value = this.muted ? 0 : 1;
      this.node.connect(this.gain);
      this.gain.connect(context.destination);
    }).catch((error) => console.error('sound output:', error));
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.gain) {
      this.gain.gain.value = muted ? 0 : 1;
    }
  }

  // The output frame being heard now.
  heardFrame() {
    const context = this.context;
    if (context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
        return (stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000) *
          context.sampleRate;
      }
    }
    return context.currentTime * context.sampleRate;
  }

  // One scheduled tone or pause; `now` is the host's queue tick when it is handed over.
  play(start, divisor, soundTicks, silentTicks, now) {
    if (!this.node || this.context.state !== 'running') {
      return;
    }
    const context = this.context;
    // What the worklet renders runs ahead of what is heard by the output latency; the sound
    // is placed that far and 30 ms more behind the schedule, so that it is never too late.
    const latency = (context.outputLatency || 0) + (context.baseLatency || 0) + 0.03;
    this.node.port.postMessage({
      start, divisor, soundTicks, silentTicks, now,
      wanted: Math.round(this.heardFrame() + latency * context.sampleRate),
    });
  }
}
