// Keeps the site's files for use without a network: all of them are stored at install, and
// every request of the site is answered from the store first. Each release has a store of its
// own, filled past the browser's HTTP cache, so that a new release arrives whole. A new release
// waits until no page runs the old one, or until a page asks it to take over (between games):
// a page never gets files of two releases. The stores are named after the worker's scope, so
// that copies of the site on other paths of the same origin keep theirs: this worker deletes
// only the older releases of its own copy.
'use strict';

const storePrefix = `zelvorantiquembrasol ${self.registration.scope} `;
const storeName = `${storePrefix}__VERSION__`;
const files = [__FILES__];
// Earlier releases named their stores 'zelvorantiquembrasol-' and the release alone, whatever
// the copy; such a store is this copy's when it holds this copy's own page.
const unscopedPrefix = 'zelvorantiquembrasol-';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(storeName).then((store) =>
    store.addAll(files.map((file) => new Request(file, { cache: 'reload' })))));
});

// A page between games asks the waiting release to take over; it does when that page is the
// site's only one, so that no other page, perhaps in the middle of a game, changes release.
self.addEventListener('message', (event) => {
  if (event.data !== 'take-over') {
    return;
  }
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
    const alone = pages.length <= 1;
    if (alone) {
      self.skipWaiting();
    }
    if (event.source) {
      event.source.postMessage({ takingOver: alone });
    }
  }));
});

// Whether the store `name` is an older release of this copy of the site.
async function olderOwnRelease(name) {
  if (name.startsWith(storePrefix)) {
    return name !== storeName;
  }
  if (!name.startsWith(unscopedPrefix)) {
    return false;
  }
  const store = await caches.open(name);
  return (await store.match(self.registration.scope)) !== undefined;
}

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.map(async (name) => {
      if (await olderOwnRelease(name)) {
        await caches.delete(name);
      }
    })))
    .then(() => self.clients.claim()));
});

const stored = new Set(files.map((file) => new URL(file, self.registration.scope).href));

// Banks of questions a site keeps in its folder beside its files (a page's ?banco=NAME; any text
// file of the folder): each one fetched is kept, in a store that outlives releases, for play
// without a network. The network's answer comes first, so that a bank changed or taken away on
// the site is so on the page too; the kept copy only when there is no network.
const banksStoreName = 'zv-banks';
function siteBank(url) {
  return url.origin === self.location.origin && url.pathname.endsWith('.txt') &&
    new URL('.', url).href === self.registration.scope && !stored.has(url.href);
}

function bankFromNetworkOrStore(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      return caches.open(banksStoreName).then((store) => store.put(request, copy))
        .catch(() => {}).then(() => response);
    }
    return response;
  }, (error) => caches.open(banksStoreName).then((store) => store.match(request))
    .then((kept) => kept || Promise.reject(error)));
}

// The site's files from the store, its banks from the network or their store; anything else
// (this worker's own file, a report) is left to the browser.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  if (request.method === 'GET' && request.mode !== 'navigate' && siteBank(url)) {
    event.respondWith(bankFromNetworkOrStore(request));
    return;
  }
  if (request.method !== 'GET' || (request.mode !== 'navigate' && !stored.has(url.href))) {
    return;
  }
  event.respondWith(caches.open(storeName).then((store) =>
    store.match(request, { ignoreSearch: true })
      .then((stored) => stored || fetch(request))));
});
