// SPDX-License-Identifier: MIT
// Starts the page, with its layout in a worker. Served as a site, with its
// manifest, it also registers the service worker that keeps it working
// offline.
import {startLayout} from './layout.js';
import {startPage} from './page.js';

// A module beside this one; the one-file page makes it a classic script of
// its own text instead.
const kWorkerUrl = new URL('./worker.js', import.meta.url);
const kWorkerType = 'module';
startPage(document, (told) => startLayout({url: kWorkerUrl, type: kWorkerType}, told));
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]')) {
    navigator.serviceWorker.register('sw.js').catch(
        (error) => console.warn(`Quarnel will not work offline here: ${error}`));
}
