// Keeps the built game in the browser's cache so a second visit starts
// without a network. Network first: online, every visit gets the files the
// host has now (the game's .js, .wasm and .data always come as one build);
// offline, the ones cached on the last visit answer.
'use strict';
const CACHE = 'runner-v1';
const FILES = ['./', 'index.html', 'runner.js', 'runner.wasm', 'runner.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      // The page's query (?autoplay=...) is not part of what is cached.
      caches.open(CACHE).then((cache) => cache.put(request.url.split('?')[0], copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true})));
});
