// SPDX-License-Identifier: MIT
// The core, MakeListing and ParseWidth, compiled to WebAssembly, as two
// functions of JavaScript strings. Texts cross into the module's memory as
// UTF-16 code units, as the core takes them.
import createQuarnelCore from './quarnel-core.js';

// Past this much memory, the module is made afresh once a listing is read, so
// that one huge listing does not keep its memory for the life of the page.
const kFreshAfterBytes = 256 * 1024 * 1024;
const kUtf16 = new TextDecoder('utf-16le');

// Copies `text` into the module for as long as `use` runs.
function withText(core, text, use) {
    const at = core._malloc(2 * text.length + 2) >>> 0;
    try {
        const units = core.HEAPU16;
        for (let i = 0; i < text.length; ++i) units[at / 2 + i] = text.charCodeAt(i);
        return use(at, text.length);
    } finally {
        core._free(at);
    }
}

function parseWidth(core, text) {
    const width = withText(core, text, (at, length) => core._quarnel_parse_width(at, length));
    return Number.isNaN(width) ? null : width;
}

function makeListing(core, message, width) {
    const listing =
        withText(core, message, (at, length) => core._quarnel_listing_new(at, length, width) >>> 0);
    try {
        const at = core._quarnel_listing_data(listing) >>> 0;
        const length = core._quarnel_listing_length(listing) >>> 0;
        const text = kUtf16.decode(core.HEAPU8.subarray(at, at + 2 * length));
        // Past the longest string it can make, Chromium's decoder gives an empty one.
        if (text.length !== length) throw new RangeError('the listing is too long for a string');
        return text;
    } finally {
        core._quarnel_listing_delete(listing);
    }
}

// Resolves once the module is ready. A call that fails, such as a listing
// too long for the module's memory or for a string, leaves the module in no
// state to trust: the next call gets a fresh one.
export async function loadCore() {
    let current = createQuarnelCore();
    await current;
    const call = async (work) => {
        const core = await current;
        let failed = true;
        try {
            const result = work(core);
            failed = false;
            return result;
        } finally {
            if (failed || core.HEAPU8.length > kFreshAfterBytes) current = createQuarnelCore();
        }
    };
    return {
        parseWidth: (text) => call((core) => parseWidth(core, text)),
        makeListing: (message, width) => call((core) => makeListing(core, message, width)),
    };
}
