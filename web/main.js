// SPDX-License-Identifier: MIT
// Starts the page, with its layout in a worker. Served as a site, with its
// manifest, it also registers the service worker that keeps it working
// offline.
import {startLayout} from './layout.js';
import {startPage} from './page.js';

const kWorker = new URL('./worker.js', import.meta.url);
startPage(document, (failed) => startLayout(kWorker, failed));
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]')) {
    navigator.serviceWorker.register('sw.js').catch(
        (error) => console.warn(`Quarnel will not work offline here: ${error}`));
}
