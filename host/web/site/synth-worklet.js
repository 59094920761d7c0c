// The audio thread's side of the sound output: the square-wave synthesiser compiled to its own
// small WebAssembly module, fed with the scheduled tones and asked for every block of output.
'use strict';

// The synthesiser's look-ahead in samples, and how far behind the block being rendered a tone
// that starts now is placed: 256 samples (two blocks, about 5 ms), room for the message to reach
// this thread. The host hands each next note of a tune over well ahead of its start, so a late
// timer on the page's thread needs no room here; a tune's first note that still comes late
// starts at the first sample to come, and the rest of the tune follows it on its time line.
const lookahead = 32;
const margin = 256;

class ZvSynthProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const instance = new WebAssembly.Instance(options.processorOptions.module, {
      wasi_snapshot_preview1: { proc_exit() {}, fd_write() { return 0; } },
      env: { emscripten_notify_memory_growth() {} },
    });
    this.synth = instance.exports;
    this.margin = options.processorOptions.margin || margin;
    if (this.synth._initialize) {
      this.synth._initialize();
    }
    this.memory = this.synth.memory;
    this.view = null; // the synthesiser's output block (its memory never grows)
    this.silent = true; // nothing to render: the output block stays as given, silent
    this.base = null; // the output frame of the synthesiser's sample 0
    this.waiting = [];
    this.scheduleEnd = 0; // the sample at which the last entry scheduled (a pause too) ends
    this.scheduleEndTick = -1; // the same on the time line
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
    // The time line is pinned at the entry's own start, so that an entry handed over a little
    // after its start still has its first edge on samples to come. It is pinned anew for an entry
    // that does not join the one before it (a new tune) or once the schedule, pauses included, has
    // run out, so that each tune starts `margin` behind the game afresh (never before what is
    // already scheduled); within a tune it moves only for a tone that would come too late.
    const current = synth.zv_synth_sample_of(entry.start);
    const earliest = synth.zv_synth_position() + lookahead;
    const runOut = synth.zv_synth_position() >= this.scheduleEnd;
    if (current < earliest || runOut || entry.start !== this.scheduleEndTick) {
      const wanted = currentFrame - this.base + this.margin - (synth.zv_synth_sample_of(entry.now) - current);
      let at = Math.max(wanted, earliest);
      if (!runOut) {
        at = Math.max(at, this.scheduleEnd);
      }
      synth.zv_synth_set_origin(entry.start, at);
    }
    this.scheduleEndTick = entry.start + entry.soundTicks + entry.silentTicks;
    this.scheduleEnd = synth.zv_synth_sample_of(this.scheduleEndTick);
    synth.zv_synth_add(entry.start, entry.divisor, entry.soundTicks, entry.silentTicks);
    this.silent = false;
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
    if (this.silent) {
      // The block is all zero and the synthesiser would only count the samples.
      this.synth.zv_synth_skip(out.length);
      return true;
    }
    const pointer = this.synth.zv_synth_render(out.length);
    if (this.view === null || this.view.length !== out.length) {
      this.view = new Float32Array(this.memory.buffer, pointer, out.length);
    }
    out.set(this.view);
    this.silent = this.synth.zv_synth_idle() !== 0;
    if (this.silent) {
      this.port.postMessage('silent');
    }
    return true;
  }
}

registerProcessor('zv-synth', ZvSynthProcessor);
