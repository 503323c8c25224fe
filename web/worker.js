// SPDX-License-Identifier: MIT
// Lays messages out away from the page's thread, so that the page answers
// while a long message is laid out. Says once whether the core started, then
// answers each message with what the core makes of it, handing the listing's
// code units over rather than copying them. Code units the page hands back
// are simply dropped.
import {fromTextBox, loadCore} from './core.js';

const started = loadCore();
started.then(() => postMessage({ready: true}), (error) => postMessage({failed: String(error)}));

addEventListener('message', async ({data: {boxText, width, shownLength}}) => {
    if (boxText === undefined) return;
    const core = await started;
    const reply = await core.translate(fromTextBox(boxText), width, shownLength);
    postMessage(reply, reply.rest ? [reply.rest] : []);
});
