// SPDX-License-Identifier: MIT
// For the page's tests, loaded before the page's own scripts in a copy of the
// site (serveHeld in helpers.mjs): holds every answer that the page's layout
// workers give until the test lets it through, as a layout that takes its time
// would, so that the test, not the machine's speed, decides whether the
// user's next step comes before the listing or after it. What a worker says
// of its core's start passes at once.
(() => {
    const RealWorker = window.Worker;
    const held = [];
    // Each live worker: whether its core has started, and how many layouts it
    // has been asked for and not yet answered.
    const workers = new Map();

    window.quarnelLayout = {
        // Lets through what is held, in the order it came; what comes later
        // is held again.
        release() {
            for (const deliver of held.splice(0)) deliver();
        },
        // Whether every layout asked for has been answered and is held: once
        // a worker's core has started, a Translate asks it at once.
        settled: () => [...workers.values()].every((w) => w.ready && w.asked === 0),
        held: () => held.length,
    };

    window.Worker = class extends RealWorker {
        constructor(...args) {
            super(...args);
            workers.set(this, {ready: false, asked: 0});
        }
        postMessage(data, ...rest) {
            if (data && data.boxText !== undefined) ++workers.get(this).asked;
            return super.postMessage(data, ...rest);
        }
        terminate() {
            workers.delete(this);
            return super.terminate();
        }
        addEventListener(type, listener, options) {
            if (type !== 'message') return super.addEventListener(type, listener, options);
            return super.addEventListener(type, (event) => {
                const worker = workers.get(this);
                if ('ready' in event.data || 'failed' in event.data) {
                    if (worker) worker.ready = true;
                    return listener.call(this, event);
                }
                if (worker) --worker.asked;
                held.push(() => listener.call(this, event));
            }, options);
        }
    };
})();
