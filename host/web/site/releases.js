// New releases of the site. A new release that the offline worker has stored waits until the
// page takes it: between games (before the first key, or once the game has ended) a button
// offers it, and "Jugar otra vez" takes it too; once no page runs the old release, the browser
// starts the new one. The waiting worker takes over only from the site's only page, so that a
// page never runs files of two releases; with other pages open the button says so.
'use strict';

class ZvReleases {
  // `button`: the Versión nueva button; `betweenGames()`: whether a release may be taken now;
  // `buttonsChanged()`: the row of buttons grew or shrank.
  constructor(button, betweenGames, buttonsChanged) {
    this.button = button;
    this.betweenGames = betweenGames;
    this.buttonsChanged = buttonsChanged;
    this.registration = null;
    this.reloadWhenRefused = false;
    this.askedToTakeOver = false; // the first release's worker also takes the page, unasked
    button.addEventListener('click', () => this.start());
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (this.askedToTakeOver) {
          location.reload();
        }
      });
      navigator.serviceWorker.addEventListener('message', (event) => {
        if (event.data && event.data.takingOver === false) {
          button.textContent = 'Versión nueva: cierra las otras páginas del juego';
          if (this.reloadWhenRefused) {
            location.reload();
          }
        }
      });
    }
  }

  // The offline worker: registered once the page has shown the game.
  register() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
        .then((found) => this.watch(found)).catch(() => {});
    }
  }

  // A release waits only where another one is active: the first worker also passes through
  // waiting on its way to active, and offering it would move the buttons under the pointer.
  offer() {
    const registration = this.registration;
    const hidden = !(registration && registration.waiting && registration.active && this.betweenGames());
    if (hidden !== this.button.hidden) {
      this.button.hidden = hidden;
      this.buttonsChanged();
    }
  }

  // Takes the waiting release, and loads the page again also when there is none.
  start() {
    const waiting = this.registration && this.registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) {
      location.reload();
      return;
    }
    this.reloadWhenRefused = true;
    this.askedToTakeOver = true;
    waiting.postMessage('take-over');
  }

  watch(found) {
    const registration = found;
    this.registration = registration;
    const watchInstalling = () => {
      const worker = registration.installing;
      if (worker) {
        worker.addEventListener('statechange', () => this.offer());
      }
    };
    registration.addEventListener('updatefound', watchInstalling);
    watchInstalling();
    // Engines that look for a new worker through the HTTP cache would not see one for up to a
    // day under a long max-age: the worker's file is first fetched past that cache, which
    // refreshes it there, and then the update is looked for.
    fetch('sw.js', { cache: 'no-cache' }).then(() => registration.update()).catch(() => {});
    this.offer();
  }
}
