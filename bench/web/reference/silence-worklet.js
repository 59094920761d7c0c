// A processor that outputs silence, block after block.
class Silence extends AudioWorkletProcessor {
  process(inputs, outputs) {
    outputs[0][0].fill(0);
    return true;
  }
}
registerProcessor('silence', Silence);
