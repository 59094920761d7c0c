// Installed before the page's scripts: notes in window.zvVoiceEnds each utterance that the
// browser's own speech synthesis has said to its end, as { text, at } (performance.now() of its
// 'end' event), in order; the synthesis itself is the browser's.
(() => {
  const ends = [];
  const speak = window.speechSynthesis.speak.bind(window.speechSynthesis);
  window.speechSynthesis.speak = (utterance) => {
    utterance.addEventListener('end', () => ends.push({ text: utterance.text, at: performance.now() }));
    speak(utterance);
  };
  Object.defineProperty(window, 'zvVoiceEnds', { value: ends });
})();
