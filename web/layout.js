// SPDX-License-Identifier: MIT
// Where the page has its messages laid out: in a worker of its own, or, where
// the browser will not start one, on the page's own thread. Either way a
// translation resolves to what the core made of it (see core.js), or to
// {tooLong: true}. A core that cannot start is reported once, to `failed`,
// and its translations never resolve.
import {loadCore} from './core.js';

// On the page's thread: each translation holds the page until it is done.
function inThread(failed) {
    const core = loadCore();
    core.catch((error) => failed(String(error)));
    return async (message, width, shownLength) => {
        try {
            return await (await core).translate(message, width, shownLength);
        } catch {
            return {tooLong: true};
        }
    };
}

// A worker and the first thing it says: whether its core started. A worker
// that cannot start at all rejects with null.
function startWorker(url) {
    const worker = new Worker(url, {type: 'module'});
    const ready = new Promise((resolve, reject) => {
        worker.addEventListener('error', () => reject(null), {once: true});
        worker.addEventListener(
            'message', ({data}) => (data.ready ? resolve() : reject(data.failed)), {once: true});
    });
    return {worker, ready};
}

function reply(worker) {
    return new Promise(
        (resolve) => worker.addEventListener('message', ({data}) => resolve(data), {once: true}));
}

// A translation asked for while another runs replaces it: the worker at work
// on the older one is stopped, and a fresh one takes the newer.
export function startLayout(workerUrl, failed) {
    let current;
    try {
        current = startWorker(workerUrl);
    } catch {
        return inThread(failed);
    }
    const fallback = current.ready.then(() => null, (error) => {
        if (error === null) return inThread(failed);
        failed(error);
        return () => new Promise(() => {});
    });
    let busy = false;
    return async (message, width, shownLength) => {
        const elsewhere = await fallback;
        if (elsewhere) return elsewhere(message, width, shownLength);
        if (busy) {
            current.worker.terminate();
            current = startWorker(workerUrl);
            await current.ready;
        }
        const {worker} = current;
        busy = true;
        worker.postMessage({message, width, shownLength});
        const data = await reply(worker);
        if (worker === current.worker) busy = false;
        return data;
    };
}
