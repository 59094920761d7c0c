// Keeps the site's files for use without a network: all of them are stored at install, and
// every request of the site is answered from the store first. Each release has a store of its
// own, filled past the browser's HTTP cache, so that a new release arrives whole. A new release
// waits until no page runs the old one, or until a page asks it to take over (between games):
// a page never gets files of two releases.
'use strict';

const storeName = 'zelvorantiquembrasol-__VERSION__';
const files = [__FILES__];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(storeName).then((store) =>
    store.addAll(files.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') {
    self.skipWaiting();
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('zelvorantiquembrasol-') &&
      name !== storeName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(storeName).then((store) =>
    store.match(request, { ignoreSearch: true })
      .then((stored) => stored || fetch(request, { cache: 'no-cache' }))));
});
