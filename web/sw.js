// SPDX-License-Identifier: MIT
// The service worker: keeps the site's own files, so that the page works
// offline once visited. The build puts in the lists of files, those whose
// names carry their contents' hash and those whose names are kept, and the
// build's name, made from them all.
//
// A new build never takes over a page already open: its worker waits, as
// service workers do, until no page of the old build is open, and only then
// drops the old files. Meanwhile each page finds its own build's files, in
// either build's cache. The page itself comes from the server first, so that
// a returning visitor gets the new build on the next load, and from the cache
// where the server cannot be reached.
const kBuild = 'BUILD';
const kCache = `quarnel-${kBuild}`;
const kHashed = [/* HASHED */];
const kKept = [/* KEPT */];

// A file whose name is its contents' hash is the same wherever it comes from,
// so the copy the page has just loaded will do: a first visit fetches the
// core once. The files that keep their names come from the server, never
// from the browser's HTTP cache, which may still hold the old build's.
self.addEventListener('install', (event) => {
    const files = [
        ...kHashed.map((file) => new Request(file, {cache: 'force-cache'})),
        ...kKept.map((file) => new Request(file, {cache: 'reload'})),
    ];
    event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(files)));
});

// A page open before the first visit's worker started is of this build too.
self.addEventListener('activate', (event) => {
    const old = (names) => names.filter((name) => name !== kCache);
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(old(names).map((name) => caches.delete(name))))
                        .then(() => self.clients.claim()));
});

// This build's copy first, then any other build's: a page of the new build
// may open while this worker still serves an old one.
async function cached(request) {
    const own = await (await caches.open(kCache)).match(request, {ignoreSearch: true});
    return own ?? caches.match(request, {ignoreSearch: true});
}

// The page asks the server whether it has changed, past the HTTP cache, and
// falls back on the kept copy where the server cannot be reached or fails.
async function page(request) {
    let response = Response.error();
    try {
        response = await fetch(new Request(request, {cache: 'no-cache'}));
        if (response.ok || response.type === 'opaqueredirect') return response;
    } catch {
        // Offline.
    }
    return (await cached(request)) ?? response;
}

self.addEventListener('fetch', (event) => {
    const {request} = event;
    if (request.method !== 'GET') return;
    if (request.mode === 'navigate') return event.respondWith(page(request));
    event.respondWith(cached(request).then((response) => response ?? fetch(request)));
});

// A page asks which build this worker keeps, to tell whether it is its own.
self.addEventListener('message', (event) => {
    if (event.data === 'build?') event.ports[0]?.postMessage({build: kBuild});
});
