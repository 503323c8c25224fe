// SPDX-License-Identifier: MIT
// Starts the page. Served as a site, with its manifest, it also registers the
// service worker that keeps it working offline.
import {loadCore} from './core.js';
import {startPage} from './page.js';

startPage(document, loadCore());
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]')) {
    navigator.serviceWorker.register('sw.js').catch(
        (error) => console.warn(`Quarnel will not work offline here: ${error}`));
}
