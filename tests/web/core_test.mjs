// SPDX-License-Identifier: MIT
// The page's core, the WebAssembly module through core.js as the worker calls
// it, run in node against the native MakeListing: many thousands of random
// UTF-16 messages, a listing too long for the module's memory, and the
// memory of one huge listing given back.
// Run by ctest -L web (scripts/web.sh), with node --expose-gc.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {before, describe, it} from 'node:test';
import {pathToFileURL} from 'node:url';

import {kSite, kWebBuild, nativeListing, siteName} from './helpers.mjs';

const kUtf8 = new TextDecoder();
let core;

before(async () => {
    const {loadCore} = await import(pathToFileURL(join(kSite, siteName('core.js'))).href);
    core = await loadCore({wasmBinary: readFileSync(join(kSite, siteName('quarnel-core.wasm')))});
});

// xorshift32, so that every run tries the same messages.
function random(seed) {
    let x = seed;
    return (n) => {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        return (x >>> 0) % n;
    };
}

// Letters, digits, blanks, tabs, CR and LF, and code units that a layout
// reading code points or bytes would get wrong: characters beyond U+FFFF
// whose low 16 bits are a letter or digit (U+20041, the tag letters of the
// England flag), and others whose bytes are.
const kPieces = [
    ...'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789', ' ', ' ', '\t', '\r', '\n',
    '\r\n', '.', '\u00e9', '\u0141', '\u4e41', '\ud840\udc41', '\udb40\udc67',
    '\ud83c\udff4\udb40\udc67\udb40\udc62\udb40\udc65\udb40\udc6e\udb40\udc67\udb40\udc7f',
    '\ud83d\ude00', '\udc41', '\ud840'
];
const kWidths = [640, 0, -1, 9, 10, 19, 20, 80, 85, 1000, 2147483647, -2147483648];

function messages(count) {
    const pick = random(0x9e3779b9);
    return Array.from({length: count}, (_, i) => {
        const length = i % 100 === 0 ? pick(5000) : pick(120);
        const message = Array.from({length}, () => kPieces[pick(kPieces.length)]).join('');
        const width = pick(4) === 0 ? pick(2 ** 32) - 2 ** 31 : kWidths[pick(kWidths.length)];
        return {message, width, shownLength: pick(3000)};
    });
}

// The native listings of many messages at once (listing_of --batch).
function nativeListings(cases) {
    const input = Buffer.concat(cases.flatMap(({message, width}) => {
        const head = Buffer.alloc(8);
        head.writeInt32LE(width, 0);
        head.writeUInt32LE(message.length, 4);
        return [head, Buffer.from(message, 'utf16le')];
    }));
    const program = process.env.QUARNEL_LISTING_OF ?? join(kWebBuild, 'host/tests/web/listing_of');
    const output = execFileSync(program, ['--batch'], {input, maxBuffer: 1 << 30});
    const listings = [];
    for (let at = 0; at < output.length;) {
        const length = output.readUInt32LE(at);
        listings.push(output.toString('latin1', at + 4, at + 4 + length));
        at += 4 + length;
    }
    return listings;
}

describe('the WebAssembly core', () => {
    it('lays out 20,000 random messages as the native MakeListing does', async () => {
        const cases = messages(20000);
        const expected = nativeListings(cases);
        for (const [i, {message, width, shownLength}] of cases.entries()) {
            const {shown, rest, lines} = await core.translate(message, String(width), shownLength);
            const listing = shown + kUtf8.decode(rest);
            const what = `message ${i} at width ${width}: ${JSON.stringify(message.slice(0, 80))}`;
            assert.ok(listing === expected[i], what);
            assert.equal(lines, listing.split('\n').length - 1, what);
            // The box gets whole leading lines, as many as fit.
            assert.ok(shown === '' || shown.endsWith('\r\n'), what);
            assert.ok(shown.length <= shownLength || rest.byteLength === 0, what);
            const next = listing.indexOf('\n', shown.length);
            assert.ok(next < 0 || next + 1 > shownLength, what);
        }
    });

    it('refuses a width it cannot read', async () => {
        for (const width of ['', 'abc', '1e3', '2147483648', '0x10']) {
            assert.deepEqual(await core.translate('Hi', width, 100), {badWidth: true}, width);
        }
    });

    it('refuses a listing too long for its memory, and lays out the next message', async () => {
        // 50 million lines of some 44 code units: past the module's 4 GB.
        assert.deepEqual(await core.translate('A'.repeat(5e7), '640', 100), {tooLong: true});
        const {shown, rest, lines} = await core.translate('Hi', '640', 100);
        assert.equal(shown + kUtf8.decode(rest), nativeListing('Hi', 640));
        assert.equal(lines, 2);
    });

    it('gives back the memory of one huge listing', async () => {
        const megabytes = () => {
            globalThis.gc();
            return process.memoryUsage().rss / 2 ** 20;
        };
        const before = megabytes();
        // Some 300 million code units of listing.
        const huge = await core.translate('LDRAW7 '.repeat(1.2e6), '640', 100);
        assert.ok(huge.lines > 7e6);
        huge.rest = null;
        await core.translate('Hi', '640', 100);
        // V8 frees a module's memory a little after it is collected.
        let kept = megabytes();
        for (let tries = 0; tries < 50 && kept >= before + 200; ++tries) {
            await new Promise((resolve) => setTimeout(resolve, 100));
            kept = megabytes();
        }
        assert.ok(kept < before + 200, `${kept} MB kept, from ${before} MB`);
    });
});
