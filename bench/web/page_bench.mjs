// SPDX-License-Identifier: MIT
// The web page's speed and size, in Debian's Chromium, headless, on 127.0.0.1:
// each case against a baseline measured in the same run, as the median of
// several runs of each, taken in turns.
//   load       navigation until the page shows and works, with nothing cached,
//              against a page of the same bare controls and no script;
//   Translate  of 5,000 and 65,000 characters, from the click until the listing
//              is on the screen, against a bare text box given the same listing;
// and the bytes the site sends, raw and gzipped.
// Usage, after scripts/web.sh: node bench/web/page_bench.mjs [RUNS, default 7]
import {mkdtempSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launchChromium} from '../../tests/web/browsers.mjs';
import {kOneFile, kSite, nativeListing} from '../../tests/web/helpers.mjs';
import {serve} from '../../tests/web/serve.mjs';

const kRuns = Number(process.argv[2] ?? 7);
const kBare = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Bare</title></head>
<body><label for="m">Message:</label><textarea id="m"></textarea>
<label for="w">Text Width:</label><input id="w" value="640"><button>Translate</button>
<textarea id="b" wrap="off"></textarea></body></html>`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

function report(name, subject, baseline, includesBaseline) {
    const ratio = median(subject) / median(baseline);
    const noise = includesBaseline && ratio < 1 ? ', below 1: noise' : '';
    console.log(
        `${name}: ${ms(median(subject))} / ${ms(median(baseline))}: ${ratio.toFixed(2)}x ` +
        `(medians of ${subject.length} and ${baseline.length} runs${noise})`);
}

// Milliseconds from navigation until the page works, in a fresh context: for
// either page when it has loaded (Quarnel's controls work from then on, and a
// Translate before its core is ready waits for it).
async function load(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
        window.usableAt =
            new Promise((resolve) => addEventListener('load', () => resolve(performance.now())));
    });
    await page.goto(url);
    const at = await page.evaluate(() => window.usableAt);
    await context.close();
    return at;
}

// Each run times from the click, or from setting the bare box, until the next
// frame after the listing is in, once the box has been emptied and drawn; and
// takes the longest task that held the page's thread meanwhile (the browser
// reports those of 50 ms and more).
async function translateTimes(page, message, listing) {
    await page.evaluate((message) => {
        document.getElementById('txtMsg').value = message;
    }, message);
    const times = {quarnel: [], bare: [], longest: []};
    for (let run = 0; run < kRuns; ++run) {
        for (const subject of ['quarnel', 'bare']) {
            times[subject].push(await page.evaluate(async (subject, listing) => {
                const frame = () =>
                    new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
                const box = document.getElementById(subject === 'bare' ? 'bare' : 'txtBody');
                // Both boxes empty, so that neither pays for the other's text.
                for (const id of ['bare', 'txtBody']) document.getElementById(id).value = '';
                await frame();
                let longest = 0;
                const tasks = new PerformanceObserver((list) => {
                    for (const task of list.getEntries())
                        longest = Math.max(longest, task.duration);
                });
                tasks.observe({type: 'longtask'});
                const start = performance.now();
                if (subject === 'bare') {
                    box.value = listing;
                    box.focus();
                    box.setSelectionRange(0, 0);
                } else {
                    document.getElementById('cmdGo').click();
                    while (box.value === '') await new Promise(requestAnimationFrame);
                }
                await frame();
                const time = performance.now() - start;
                await frame();
                tasks.disconnect();
                if (subject === 'quarnel') window.longest = longest;
                return time;
            }, subject, subject === 'bare' ? listing : ''));
            if (subject === 'quarnel')
                times.longest.push(await page.evaluate(() => window.longest));
        }
    }
    return times;
}

function sizes() {
    const groups = {
        'page (index.html)': ['index.html'],
        'scripts (main, page, layout, worker, core, quarnel-core)':
            ['main.js', 'page.js', 'layout.js', 'worker.js', 'core.js', 'quarnel-core.js'],
        style: ['quarnel.css'],
        'manifest and service worker': ['manifest.webmanifest', 'sw.js'],
        'module (quarnel-core.wasm)': ['quarnel-core.wasm'],
    };
    let raw = 0;
    let gzipped = 0;
    for (const [name, files] of Object.entries(groups)) {
        const bytes = files.map((file) => readFileSync(join(kSite, file)));
        const r = bytes.reduce((sum, b) => sum + b.length, 0);
        const g = bytes.reduce((sum, b) => sum + gzipSync(b, {level: 9}).length, 0);
        raw += r;
        gzipped += g;
        console.log(`  ${name}: ${r} bytes, ${g} gzipped`);
    }
    console.log(`  all but the icons: ${raw} bytes, ${gzipped} gzipped`);
    const one = readFileSync(kOneFile);
    console.log(`  quarnel.html, the one file: ${one.length} bytes, ${
        gzipSync(one, {level: 9}).length} gzipped`);
    const icons = [
        'icons/quarnel.svg', 'icons/192.png', 'icons/512.png', 'icons/maskable-512.png'
    ].map((f) => statSync(join(kSite, f)).size);
    console.log(`  icons: ${icons.join(' and ')} bytes`);
}

const server = await serve(kSite);
const bareFolder = mkdtempSync(join(tmpdir(), 'quarnel-bench-'));
writeFileSync(join(bareFolder, 'index.html'), kBare);
const bareServer = await serve(bareFolder);
const browser = await launchChromium();
try {
    const loads = {quarnel: [], bare: []};
    for (let run = 0; run < kRuns; ++run) {
        loads.quarnel.push(await load(browser, server.url));
        loads.bare.push(await load(browser, bareServer.url));
    }
    report(
        'load, navigation to a working page / a bare page loaded', loads.quarnel, loads.bare, true);

    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(() => {
        const box = document.createElement('textarea');
        box.id = 'bare';
        box.wrap = 'off';
        box.style.cssText = 'width: 36em; height: 20em';
        document.body.append(box);
    });
    for (const length of [5000, 65000, 1000000]) {
        const message = Array.from({length}, (_, i) => 'Quarnel 7 LDraw\r\n'[i % 17]).join('');
        // A bare box takes tens of seconds for the listing of a million.
        const listing = length > 65000 ? 'x' : nativeListing(message, 640);
        const times = await translateTimes(page, message, listing);
        const what = `Translate of ${length.toLocaleString('en')} characters`;
        if (length <= 65000) {
            report(
                `${what}, click to listing shown / a bare text box given the listing`,
                times.quarnel, times.bare, false);
        } else {
            console.log(`${what}, click to listing shown: ${ms(median(times.quarnel))} (median of ${
                times.quarnel.length} runs)`);
        }
        console.log(`  the longest task that held the page meanwhile: ${
            ms(Math.max(
                ...times.longest))} (0: none of 50 ms or more; ${times.longest.length} runs)`);
    }
    console.log('bytes the site sends:');
    sizes();
} finally {
    await browser.close();
    await server.close();
    await bareServer.close();
}
