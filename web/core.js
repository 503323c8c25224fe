// SPDX-License-Identifier: MIT
// The core, MakeListing and ParseWidth, compiled to WebAssembly, as one call:
// the message and the width as typed in, and out a refused width, a listing
// too long to make, or the listing in two parts: its leading lines as a string
// for the listing box and the rest as ASCII bytes, half the size of its code
// units, which only copying turns into text.
import createQuarnelCore from './quarnel-core.js';

// Past this much memory, the module is made afresh once a listing is read, so
// that one huge listing does not keep its memory for the life of the page.
const kFreshAfterBytes = 256 * 1024 * 1024;
// The longest string Chromium makes; a longer listing could not be copied.
const kLongestListing = 2 ** 29 - 24;
const kLineFeed = 10;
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

// Where the whole lines that fit in `length` code units end.
function wholeLinesEnd(units, length) {
    if (units.length <= length) return units.length;
    let end = length;
    while (end > 0 && units[end - 1] !== kLineFeed) --end;
    return end;
}

// A listing is ASCII, so that each code unit is its own byte in UTF-8 too.
function asciiBytes(units) {
    const bytes = new Uint8Array(units.length);
    bytes.set(units);
    return bytes.buffer;
}

function countLineFeeds(units) {
    let lines = 0;
    for (let i = 0; i < units.length; ++i) lines += units[i] === kLineFeed ? 1 : 0;
    return lines;
}

// A text box holds each line break as LF; the layout takes it as CR LF, as
// the desktop program passes it on.
export const fromTextBox = (text) => text.replaceAll('\n', '\r\n');

function translate(core, message, widthText, shownLength) {
    const width = parseWidth(core, widthText);
    if (width === null) return {badWidth: true};
    const listing =
        withText(core, message, (at, length) => core._quarnel_listing_new(at, length, width) >>> 0);
    try {
        const at = core._quarnel_listing_data(listing) >>> 0;
        const length = core._quarnel_listing_length(listing) >>> 0;
        if (length > kLongestListing) throw new RangeError('the listing is too long for a string');
        const units = core.HEAPU16.subarray(at / 2, at / 2 + length);
        const shown = wholeLinesEnd(units, shownLength);
        return {
            shown: kUtf16.decode(units.subarray(0, shown)),
            rest: asciiBytes(units.subarray(shown)),
            lines: countLineFeeds(units),
        };
    } finally {
        core._quarnel_listing_delete(listing);
    }
}

// Resolves once the module is ready; `options` go to emscripten's loader. A
// call that fails, such as a listing too long for the module's memory or for
// a string, resolves to {tooLong: true}, and leaves the module in no state to
// trust: the next call gets a fresh one.
export async function loadCore(options = {}) {
    let current = createQuarnelCore(options);
    await current;
    return {
        translate: async (message, widthText, shownLength) => {
            try {
                const core = await current;
                const result = translate(core, message, widthText, shownLength);
                if (core.HEAPU8.length > kFreshAfterBytes) current = createQuarnelCore(options);
                return result;
            } catch {
                current = createQuarnelCore(options);
                return {tooLong: true};
            }
        },
    };
}
