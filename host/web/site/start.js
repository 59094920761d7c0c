// The start of the page: the game's module compiles while the rest loads, and a start that
// fails (the module missing or served with the wrong type, a fault in it) is said on the page,
// in Spanish with the English below, instead of leaving a black picture.
'use strict';

window.zvStartFailed = function (spanish, english, error) {
  if (error) {
    console.error(english, error);
  }
  if (document.documentElement.dataset.zvState === 'ended') {
    return; // the game's own end already says what happened
  }
  document.documentElement.dataset.zvState = 'failed';
  document.getElementById('start-failure-es').textContent =
    `No se ha podido iniciar el juego: ${spanish}. Prueba a recargar la página.`;
  document.getElementById('start-failure-en').textContent =
    `The game could not start: ${english}. Try reloading the page.`;
  document.getElementById('start-failure').hidden = false;
  document.body.classList.remove('starting');
  document.body.classList.add('failed');
};

// What a failed fetch or compile means, in both languages.
window.zvModuleFailure = function (error) {
  const text = String(error && error.message || error);
  if (/HTTP 404/.test(text)) {
    return ['falta el módulo del juego (game-module.wasm)', 'the game module (game-module.wasm) is missing'];
  }
  if (/HTTP \d+/.test(text)) {
    return [`el servidor no entrega el módulo del juego (${text})`, `the server does not give the game module (${text})`];
  }
  if (/mime|content-type|application\/wasm/i.test(text)) {
    return ['el servidor envía game-module.wasm sin el tipo application/wasm',
      'the server sends game-module.wasm without the type application/wasm'];
  }
  return ['el módulo del juego está dañado o no se puede cargar', 'the game module is damaged or cannot be loaded'];
};

window.zvModule = fetch('game-module.wasm').then((response) => {
  if (!response.ok) {
    throw new Error(`game-module.wasm: HTTP ${response.status}`);
  }
  return WebAssembly.compileStreaming(response);
});
// Noted here so that a failure is not reported twice as unhandled; page.js says it.
window.zvModule.catch(() => {});

// The player's stored choices (Voz, Texto grande), read here while the rest of the page loads:
// the browser's first look into its storage takes a while, and the page needs them before its
// first picture. A storage the browser refuses reads as empty.
window.zvStoredSetting = (function () {
  const settings = new Map();
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      settings.set(key, localStorage.getItem(key));
    }
  } catch (error) {
    // refused: nothing is stored
  }
  return (key) => (settings.has(key) ? settings.get(key) : null);
})();
