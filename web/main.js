// SPDX-License-Identifier: MIT
// Starts the page, with its layout in a worker. Served as a site, with its
// manifest, it also registers the service worker that keeps it working
// offline, once the page's own core has started, so that the worker's install,
// which takes the same files from the browser's cache, does not compete with
// the page's first load.
import {showNewBuild, startPage} from './frm_quarnel.js';
import {startLayout} from './layout.js';

// A module beside this one; the one-file page makes it a classic script of
// its own text instead.
const kWorkerUrl = new URL('./worker.js', import.meta.url);
const kWorkerType = 'module';
let layout;
startPage(document, (told) => {
    layout = startLayout({url: kWorkerUrl, type: kWorkerType}, told);
    return layout;
});
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]')) {
    const build = document.querySelector('meta[name="quarnel-build"]').content;
    layout.started.then(() => navigator.serviceWorker.register('sw.js'))
        .then((registration) => watchBuilds(registration, build, () => showNewBuild(document)))
        .catch((error) => console.warn(`Quarnel will not work offline here: ${error}`));
}

// Calls `newer` once a service worker of a build other than `own` is
// installed, which happens when the site has changed since this page loaded:
// it waits to take over until this page is closed.
function watchBuilds(registration, own, newer) {
    const ask = (worker) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = ({data}) => {
            if (data.build !== own) newer();
        };
        worker.postMessage('build?', [channel.port2]);
    };
    const whenInstalled = (worker) => {
        if (worker.state === 'installed') return ask(worker);
        worker.addEventListener('statechange', () => {
            if (worker.state === 'installed') ask(worker);
        });
    };
    if (registration.waiting) ask(registration.waiting);
    if (registration.installing) whenInstalled(registration.installing);
    registration.addEventListener('updatefound', () => whenInstalled(registration.installing));
}
