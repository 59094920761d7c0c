// Put into the page before its scripts run (evaluateOnNewDocument): every node the page
// connects to its audio output is also recorded, sample by sample, into window.zvCapture.
(() => {
  const recorder = `
    class ZvTestRecorder extends AudioWorkletProcessor {
      process(inputs) {
        const input = inputs[0];
        this.port.postMessage(input.length > 0 ? input[0].slice() : new Float32Array(128));
        return true;
      }
    }
    registerProcessor('zv-test-recorder', ZvTestRecorder);`;
  const recorderUrl = URL.createObjectURL(new Blob([recorder], { type: 'text/javascript' }));
  window.zvCapture = { blocks: [] };
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (url, options) {
    return addModule.call(this, url, options).then(() => addModule.call(this, recorderUrl));
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const node = new AudioWorkletNode(this.context, 'zv-test-recorder', {
        numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1, channelCountMode: 'explicit',
      });
      node.port.onmessage = (event) => window.zvCapture.blocks.push(event.data);
      connect.call(this, node);
      window.zvCapture.node = node; // kept alive
    }
    return connect.call(this, target, ...rest);
  };
})();
