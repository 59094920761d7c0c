// Installed before the page's scripts: a speech synthesis that speaks nothing and notes in
// window.zvSpeechLog every utterance (['speak', text, lang, voice name]) and every cancel.
(() => {
  const log = [];
  const voices = [
    { name: 'English', lang: 'en-US', default: true, localService: true, voiceURI: 'English' },
    // Listed before the voice of Spain, as some systems do.
    { name: 'Latinoamérica', lang: 'es-419', default: false, localService: true, voiceURI: 'es-419' },
    { name: 'Español genérico', lang: 'es', default: false, localService: true, voiceURI: 'es' },
    { name: 'Español', lang: 'es-ES', default: false, localService: true, voiceURI: 'Español' },
  ];
  class Utterance {
    constructor(text) {
      this.text = text;
      this.lang = '';
      this.voice = null;
    }
  }
  const synthesis = new EventTarget();
  synthesis.speak = (utterance) => {
    log.push(['speak', utterance.text, utterance.lang, utterance.voice ? utterance.voice.name : null]);
  };
  synthesis.cancel = () => log.push(['cancel']);
  synthesis.getVoices = () => voices;
  synthesis.pause = () => {};
  synthesis.resume = () => {};
  Object.defineProperty(window, 'speechSynthesis', { value: synthesis, configurable: true });
  Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: Utterance, configurable: true });
  Object.defineProperty(window, 'zvSpeechLog', { value: log });
})();
