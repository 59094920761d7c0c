// Put into the page before its scripts run (evaluateOnNewDocument): every node the page
// connects to its audio output is also recorded, sample by sample, into window.zvCapture, with
// the context's frame of the first sample (firstFrame) and, every 50 ms, the context's output
// timestamp (stamps: which context time is heard at which performance.now() time).
(() => {
  const recorder = `
    class ZvTestRecorder extends AudioWorkletProcessor {
      process(inputs) {
        if (!this.started) {
          this.started = true;
          this.port.postMessage({ firstFrame: currentFrame });
        }
        const input = inputs[0];
        this.port.postMessage(input.length > 0 ? input[0].slice() : new Float32Array(128));
        return true;
      }
    }
    registerProcessor('zv-test-recorder', ZvTestRecorder);`;
  const recorderUrl = URL.createObjectURL(new Blob([recorder], { type: 'text/javascript' }));
  window.zvCapture = { blocks: [], firstFrame: null, stamps: [] };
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
      node.port.onmessage = (event) => {
        if (event.data instanceof Float32Array) {
          window.zvCapture.blocks.push(event.data);
        } else {
          window.zvCapture.firstFrame = event.data.firstFrame;
        }
      };
      connect.call(this, node);
      window.zvCapture.node = node; // kept alive
      const context = this.context;
      window.zvCapture.context = context;
      setInterval(() => {
        const stamp = context.getOutputTimestamp();
        if (stamp.performanceTime > 0) {
          window.zvCapture.stamps.push({ context: stamp.contextTime, performance: stamp.performanceTime });
        }
      }, 50);
    }
    return connect.call(this, target, ...rest);
  };
})();
