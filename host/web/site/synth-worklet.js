// The audio thread's side of the sound output: the square-wave synthesiser compiled to its own
// small WebAssembly module, fed with the scheduled tones and asked for every block of output.
'use strict';

// The synthesiser's look-ahead in samples, and how far the time line may wander from where the
// page wants it before it is set again while the output is silent.
const lookahead = 32;
const tolerance = 960;

class ZvSynthProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const instance = new WebAssembly.Instance(options.processorOptions.module, {
      wasi_snapshot_preview1: { proc_exit() {}, fd_write() { return 0; } },
      env: { emscripten_notify_memory_growth() {} },
    });
    this.synth = instance.exports;
    if (this.synth._initialize) {
      this.synth._initialize();
    }
    this.memory = this.synth.memory;
    this.base = null; // the output frame of the synthesiser's sample 0
    this.waiting = [];
    this.port.onmessage = (event) => {
      if (this.base === null) {
        this.waiting.push(event.data);
      } else {
        this.schedule(event.data);
      }
    };
  }

  schedule(entry) {
    const synth = this.synth;
    if (synth.zv_synth_idle()) {
      const wanted = entry.wanted - this.base;
      const current = synth.zv_synth_sample_of(entry.now);
      const earliest = synth.zv_synth_position() + lookahead;
      if (current < earliest || Math.abs(current - wanted) > tolerance) {
        synth.zv_synth_set_origin(entry.now, Math.max(wanted, earliest));
      }
    }
    synth.zv_synth_add(entry.start, entry.divisor, entry.soundTicks, entry.silentTicks);
  }

  process(inputs, outputs) {
    if (this.base === null) {
      this.base = currentFrame;
      for (const entry of this.waiting) {
        this.schedule(entry);
      }
      this.waiting = [];
    }
    const out = outputs[0][0];
    const pointer = this.synth.zv_synth_render(out.length);
    out.set(new Float32Array(this.memory.buffer, pointer, out.length));
    return true;
  }
}

registerProcessor('zv-synth', ZvSynthProcessor);
