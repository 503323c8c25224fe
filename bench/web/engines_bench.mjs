// SPDX-License-Identifier: MIT
// The page in WebKit (WebKitGTK's MiniBrowser) and Chromium, through the same
// page verbs as the tests, on 127.0.0.1, as the median of several runs of
// each, taken in turns:
//   Translate  of 65,000 and 1,000,000 characters: from the click until the
//              listing box has the focus, and the longest gap between two
//              frames meanwhile, which is how long the page did not answer;
//   typing     a key at the end of a message box holding 100,000 and
//              1,000,000 characters, from the key until the next frame,
//              against a bare <textarea> holding the same text, with no
//              style and no script of its own.
// WebKitGTK needs an X server with a window manager: run it under
// tests/with_x_server.sh.
// Usage, after scripts/web.sh:
//   tests/with_x_server.sh node bench/web/engines_bench.mjs [RUNS, default 5]
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {launchBrowser} from '../../tests/web/browsers.mjs';
import {kSite, openPage} from '../../tests/web/helpers.mjs';
import {serve} from '../../tests/web/serve.mjs';

const kRuns = Number(process.argv[2] ?? 5);
const kKeys = 5;
const kBare = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Bare</title></head>
<body><textarea id="txtMsg"></textarea></body></html>`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

// The message, put into the box by script, and the page given two frames to
// lay it out.
function putMessage(page, length) {
    return page.evaluate(async (length) => {
        const box = document.getElementById('txtMsg');
        box.value = 'LDRAW '.repeat(Math.ceil(length / 6)).slice(0, length);
        box.focus();
        box.setSelectionRange(length, length);
        for (let i = 0; i < 2; ++i) await new Promise(requestAnimationFrame);
    }, length);
}

// Milliseconds from the click on Translate until the listing box has the
// focus, and the longest gap between frames meanwhile.
async function translateOnce(browser, url, length) {
    const page = await openPage(browser, url);
    await putMessage(page, length);
    await page.evaluate(() => {
        window.frames_ = [];
        const frame = (now) => {
            window.frames_.push(now);
            if (document.activeElement.id !== 'txtBody') requestAnimationFrame(frame);
        };
        document.getElementById('cmdGo').addEventListener('mousedown', () => {
            window.clicked = performance.now();
            requestAnimationFrame(frame);
        });
    });
    await page.click('#cmdGo');
    await page.waitForFunction(() => document.activeElement.id === 'txtBody', {timeout: 60000});
    const {toListing, gap} = await page.evaluate(() => {
        const times = [window.clicked, ...window.frames_, performance.now()];
        let gap = 0;
        for (let i = 1; i < times.length; ++i) gap = Math.max(gap, times[i] - times[i - 1]);
        return {toListing: performance.now() - window.clicked, gap};
    });
    await page.close();
    return {toListing, gap};
}

// The median of kKeys keys' time from the key until the next frame.
async function typeOnce(browser, url, length) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('#txtMsg');
    await putMessage(page, length);
    await page.evaluate(() => {
        window.keys = [];
        document.getElementById('txtMsg').addEventListener('keydown', () => {
            const down = performance.now();
            requestAnimationFrame(() => window.keys.push(performance.now() - down));
        });
    });
    for (let i = 0; i < kKeys; ++i) {
        await page.keyboard.type('w');
        await page.waitForFunction((i) => window.keys.length > i, {timeout: 60000}, i);
    }
    const keys = await page.evaluate(() => window.keys);
    await page.close();
    return median(keys);
}

const site = await serve(kSite);
const bareFolder = mkdtempSync(join(tmpdir(), 'quarnel-bench-'));
writeFileSync(join(bareFolder, 'index.html'), kBare);
const bare = await serve(bareFolder);
try {
    for (const engine of ['webkit', 'chromium']) {
        const browser = await launchBrowser(engine);
        try {
            for (const length of [65000, 1000000]) {
                const runs = [];
                for (let run = 0; run < kRuns; ++run) {
                    runs.push(await translateOnce(browser, site.url, length));
                }
                console.log(`${engine}, Translate of ${length.toLocaleString('en')} characters: ${
                    ms(median(runs.map((r) => r.toListing)))} to the listing, longest frame gap ${
                    ms(median(runs.map((r) => r.gap)))} (medians of ${kRuns} runs)`);
            }
            for (const length of [100000, 1000000]) {
                const page = [];
                const box = [];
                for (let run = 0; run < kRuns; ++run) {
                    page.push(await typeOnce(browser, site.url, length));
                    box.push(await typeOnce(browser, bare.url, length));
                }
                const ratio = median(page) / median(box);
                console.log(`${engine}, a key into ${length.toLocaleString('en')} characters: ${
                    ms(median(page))} in the page / ${ms(median(box))} in a bare box: ${
                    ratio.toFixed(2)}x (medians of ${kRuns} runs of ${kKeys} keys each)`);
            }
        } finally {
            await browser.close();
        }
    }
} finally {
    await site.close();
    await bare.close();
}
