// Put into the page before its scripts run: the sound output is ready only 1.8 s after the page
// asks for it (the audio thread's module loads that much later), as a slow browser once did.
(() => {
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (...args) {
    return new Promise((resolve) => setTimeout(resolve, 1800)).then(() => addModule.apply(this, args));
  };
})();
