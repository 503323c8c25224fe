// SPDX-License-Identifier: MIT
// The service worker: keeps the site's own files, so that the page works
// offline once visited. The build puts in the list of files and a version
// made from their contents, so that a new build replaces the old files.
const kCache = 'quarnel-VERSION';
const kFiles = [/* FILES */];

// The files of a new build come from the server, never from the browser's
// HTTP cache, which may still hold the old ones.
self.addEventListener('install', (event) => {
    const fresh = kFiles.map((file) => new Request(file, {cache: 'reload'}));
    event.waitUntil(
        caches.open(kCache).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    const old = (names) => names.filter((name) => name !== kCache);
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(old(names).map((name) => caches.delete(name))))
                        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.match(event.request, {ignoreSearch: true})
                          .then((cached) => cached || fetch(event.request)));
});
