// SPDX-License-Identifier: MIT
// Where the page has its messages laid out: in a worker of its own, or, where
// the browser will not start one, on the page's own thread, which the page is
// told of once, through `told.onThread`. Either way a translation resolves to
// what the core made of it (see core.js), or to {replaced: true} where a newer
// one took its place before it began, and the page gives back each listing's
// code units once it is done with them. A core that cannot start is reported
// once, to `told.failed`, and its translations never resolve. `started`
// resolves once the core is ready to lay out, wherever it runs.
import {fromTextBox, loadCore} from './core.js';

// On the page's thread: each translation holds the page until it is done, and
// a listing given back is the page's own garbage.
function inThread(failed) {
    const core = loadCore();
    core.catch((error) => failed(String(error)));
    const translate = async (boxText, width, shownLength) =>
        (await core).translate(fromTextBox(boxText), width, shownLength);
    return {
        translate,
        giveBack: () => {},
        started: core.then(() => {}, () => new Promise(() => {}))
    };
}

// A core that cannot start: reported, and nothing laid out.
function cannotLayOut(failed, error) {
    failed(error);
    const never = new Promise(() => {});
    return {translate: () => never, giveBack: () => {}, started: never};
}

// A worker and the first thing it says: whether its core started. A worker
// that cannot start at all rejects with null. `source` is the worker's script
// and its type, module or classic.
function startWorker(source) {
    const worker = new Worker(source.url, {type: source.type});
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
// on the older one is stopped, and a fresh one takes the newer. Translations
// asked for while the core still loads wait for it, and only the newest of
// them is laid out: the core is fetched once, however many wait. A listing's
// code units, tens of megabytes for a long message, go back to the worker to
// be dropped there: left to the page's garbage collector, they would start a
// collection on the page's thread, which has all of the page's text to go
// through.
export function startLayout(source, told) {
    const onThread = () => {
        told.onThread();
        return inThread(told.failed);
    };
    let current;
    try {
        current = startWorker(source);
    } catch {
        return onThread();
    }
    let elsewhere = null;
    const started = current.ready.catch((error) => {
        elsewhere = error === null ? onThread() : cannotLayOut(told.failed, error);
    });
    let busy = false;
    let newest = null;
    const translate = async (boxText, width, shownLength) => {
        const asked = {};
        newest = asked;
        await started;
        if (newest !== asked) return {replaced: true};
        if (elsewhere) return elsewhere.translate(boxText, width, shownLength);
        if (busy) {
            current.worker.terminate();
            current = startWorker(source);
            await current.ready;
        }
        const {worker} = current;
        busy = true;
        worker.postMessage({boxText, width, shownLength});
        const data = await reply(worker);
        if (worker === current.worker) busy = false;
        return data;
    };
    const giveBack = (units) => {
        if (elsewhere) return elsewhere.giveBack(units);
        current.worker.postMessage({giveBack: units}, [units]);
    };
    return {translate, giveBack, started: started.then(() => elsewhere?.started)};
}
