// Installed before the page's scripts: a speech synthesis that speaks nothing and notes in
// window.zvSpeechLog every utterance (['speak', text, lang, voice name]) and every cancel. As a
// browser's does, it says the utterances one after the other (10 ms a character here) and fires
// 'end' on each when it has been said; a cancel fires 'error' on the one being said and on those
// waiting, and drops them.
(() => {
  const log = [];
  const voices = [
    { name: 'English', lang: 'en-US', default: true, localService: true, voiceURI: 'English' },
    // Listed before the voice of Spain, as some systems do.
    { name: 'Latinoamérica', lang: 'es-419', default: false, localService: true, voiceURI: 'es-419' },
    { name: 'Español genérico', lang: 'es', default: false, localService: true, voiceURI: 'es' },
    { name: 'Español', lang: 'es-ES', default: false, localService: true, voiceURI: 'Español' },
  ];
  class Utterance extends EventTarget {
    constructor(text) {
      super();
      this.text = text;
      this.lang = '';
      this.voice = null;
    }
  }
  const synthesis = new EventTarget();
  const queue = [];
  let timer = null;
  const next = () => {
    timer = null;
    if (queue.length === 0) {
      return;
    }
    timer = setTimeout(() => {
      queue.shift().dispatchEvent(new Event('end'));
      next();
    }, 10 * queue[0].text.length);
  };
  synthesis.speak = (utterance) => {
    log.push(['speak', utterance.text, utterance.lang, utterance.voice ? utterance.voice.name : null]);
    queue.push(utterance);
    if (timer === null) {
      next();
    }
  };
  synthesis.cancel = () => {
    log.push(['cancel']);
    clearTimeout(timer);
    timer = null;
    for (const utterance of queue.splice(0)) {
      utterance.dispatchEvent(new Event('error'));
    }
  };
  synthesis.getVoices = () => voices;
  synthesis.pause = () => {};
  synthesis.resume = () => {};
  Object.defineProperty(window, 'speechSynthesis', { value: synthesis, configurable: true });
  Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: Utterance, configurable: true });
  Object.defineProperty(window, 'zvSpeechLog', { value: log });
})();
