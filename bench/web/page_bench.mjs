// SPDX-License-Identifier: MIT
// The web page's speed and size, in Debian's Chromium, headless, on 127.0.0.1:
// each case against a baseline measured in the same run, as the median of
// several runs of each, taken in turns.
//   load       navigation, with nothing cached, until the message box takes
//              typing, until the page has loaded, and until a Translate
//              pressed at once has its listing, against a page of the same
//              bare controls and no script (its box focused by the markup too);
//   Translate  of 5,000 and 65,000 characters, from the click until the listing
//              is on the screen, against a bare text box given the same listing;
//              and of 65,000 and 1,000,000 with the CPU slowed 4 times, as on a
//              modest phone, against the same at full speed; each with the
//              longest task that held the page's thread meanwhile;
//   Copy       of the listing of 65,000 and 1,000,000 characters, by the Copy
//              button, from the press until the status says it is copied,
//              against the same listing's text given to the clipboard at
//              once; and by Ctrl+C in the listing box with all of it
//              selected, from the key until the next frame; each with the
//              longest task that held the page's thread meanwhile;
// and the bytes the site sends, raw and gzipped. Chromium slows a page's
// thread when asked, but not its workers', where the layout runs: the
// Translates are also timed in a second browser that the kernel holds to a
// quarter of one core, where it lets the benchmark (as root).
// Usage, after scripts/web.sh: node bench/web/page_bench.mjs [RUNS, default 7]
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmdirSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launchChromium} from '../../tests/web/browsers.mjs';
import {allowClipboard, kOneFile, kSite, nativeListing, siteName} from '../../tests/web/helpers.mjs';
import {serve} from '../../tests/web/serve.mjs';

const kRuns = Number(process.argv[2] ?? 7);
const kBare = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Bare</title></head>
<body><label for="m">Message:</label><textarea id="m" autofocus></textarea>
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

// Milliseconds from navigation, in a fresh context, until the message box has
// the focus (from then on it takes typing), until the page has loaded (from
// then on Quarnel's controls work: a Translate before its core is ready waits
// for it), and, where `translate`, until a Translate pressed once the page has
// loaded has its listing.
async function load(browser, url, translate) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((translate) => {
        const now = () => performance.now();
        const typing = new Promise(
            (resolve) =>
                addEventListener('focus', () => resolve(now()), {capture: true, once: true}));
        const loaded = new Promise((resolve) => addEventListener('load', () => resolve(now())));
        const listing = !translate ? null : loaded.then(async () => {
            document.getElementById('cmdGo').click();
            const box = document.getElementById('txtBody');
            while (box.value === '') await new Promise((resolve) => setTimeout(resolve));
            return now();
        });
        window.times = Promise.all([typing, loaded, listing]);
    }, translate);
    await page.goto(url);
    const [typing, loaded, listing] = await page.evaluate(() => window.times);
    await context.close();
    return {typing, loaded, listing};
}

// Each run times from the click, or from setting the bare box, until the next
// frame after the listing is in, once the box has been emptied and drawn; and
// takes the longest task that held the page's thread meanwhile (the browser
// reports those of 50 ms and more).
async function translateTimes(page, message, listing, withBare = true) {
    await page.evaluate((message) => {
        document.getElementById('txtMsg').value = message;
    }, message);
    const times = {quarnel: [], bare: [], longest: []};
    for (let run = 0; run < kRuns; ++run) {
        for (const subject of withBare ? ['quarnel', 'bare'] : ['quarnel']) {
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

// In the page: times from the next press or key until `done` is called, and
// takes the longest task meanwhile.
function watchInPage() {
    window.watch = () => {
        let longest = 0;
        let start = 0;
        const take = (list) => {
            for (const task of list.getEntries()) longest = Math.max(longest, task.duration);
        };
        const tasks = new PerformanceObserver(take);
        tasks.observe({type: 'longtask'});
        for (const type of ['pointerdown', 'keydown']) {
            addEventListener(type, (event) => {
                start ||= event.timeStamp;
            }, {capture: true, once: true});
        }
        return async () => {
            const end = performance.now();
            await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100)));
            take({getEntries: () => tasks.takeRecords()});
            tasks.disconnect();
            return {time: end - start, longest};
        };
    };
}

// Copy, by the button and by Ctrl+C, of the listing shown now, and the bare
// baseline: a button of its own that gives the listing's text, already made,
// to the clipboard.
async function copyTimes(page) {
    const times = {button: [], bare: [], keys: []};
    const longest = {button: [], bare: [], keys: []};
    await page.evaluate(watchInPage);
    const press = async (button, isDone) => {
        await page.evaluate(() => {
            document.getElementById('lblCopied').textContent = '';
            window.bareDone = false;
            window.done = window.watch();
        });
        await page.click(button);
        await page.waitForFunction(isDone, {timeout: 120000});
        return page.evaluate(() => window.done());
    };
    for (let run = 0; run < kRuns; ++run) {
        const button =
            await press('#cmdCopy', () => document.getElementById('lblCopied').textContent !== '');
        await page.evaluate(async () => {
            if (document.getElementById('bareCopy')) return;
            const listing = await navigator.clipboard.readText();
            const bare = document.createElement('button');
            bare.id = 'bareCopy';
            bare.textContent = 'Bare copy';
            bare.addEventListener('click', async () => {
                await navigator.clipboard.writeText(listing);
                window.bareDone = true;
            });
            document.body.append(bare);
        });
        const bare = await press('#bareCopy', () => window.bareDone);
        await page.evaluate(() => {
            const box = document.getElementById('txtBody');
            box.focus();
            box.select();
            window.done = window.watch();
        });
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyC');
        await page.keyboard.up('Control');
        const keys = await page.evaluate(async () => {
            await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
            return window.done();
        });
        for (const [what, measured] of Object.entries({button, bare, keys})) {
            times[what].push(measured.time);
            longest[what].push(measured.longest);
        }
    }
    await page.evaluate(() => document.getElementById('bareCopy').remove());
    return {times, longest};
}

// Slows the CPU of the page and of each of its workers, as it starts, by
// `rate`, where Chromium can: it may slow only pages.
async function slowCpu(page, cdp, rate) {
    let said = false;
    const slow = (worker) =>
        worker.client.send('Emulation.setCPUThrottlingRate', {rate}).catch((error) => {
            if (!said) console.log(`  the layout's workers run at full speed: ${error.message}`);
            said = true;
        });
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    page.removeAllListeners('workercreated');
    if (rate !== 1) page.on('workercreated', slow);
    await Promise.all(page.workers().map(slow));
}

// Quarnel's page, with a bare text box of its own beside it for the baseline.
async function pageWithBareBox(browser, url) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('#frmQuarnel:not([hidden])');
    await page.evaluate(() => {
        const box = document.createElement('textarea');
        box.id = 'bare';
        box.wrap = 'off';
        box.style.cssText = 'width: 36em; height: 20em';
        document.body.append(box);
    });
    return page;
}

// The processes under `pid`, itself too.
function processTree(pid) {
    const parents = new Map();
    for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch {
            // Gone meanwhile.
        }
    }
    const tree = [pid];
    for (let i = 0; i < tree.length; ++i) {
        for (const [child, parent] of parents) {
            if (parent === tree[i]) tree.push(child);
        }
    }
    return tree;
}

// A browser held by the kernel's CPU controller to 1/`rate` of one core, all
// of its processes and threads together, the layout's workers too, which
// Chromium's own CPU throttling leaves at full speed. Needs a CPU controller
// that may be written to, as root has; null where there is none.
async function slowBrowser(rate) {
    const v2 = existsSync('/sys/fs/cgroup/cgroup.controllers');
    const group = v2 ? '/sys/fs/cgroup/quarnel-bench' : '/sys/fs/cgroup/cpu/quarnel-bench';
    try {
        mkdirSync(group, {recursive: true});
        if (v2) {
            writeFileSync(join(group, 'cpu.max'), `${100000 / rate} 100000`);
        } else {
            writeFileSync(join(group, 'cpu.cfs_period_us'), '100000');
            writeFileSync(join(group, 'cpu.cfs_quota_us'), String(100000 / rate));
        }
    } catch (error) {
        console.log(`  no browser slowed as a whole here: ${error.message}`);
        return null;
    }
    const browser = await launchChromium();
    for (const pid of processTree(browser.process().pid)) {
        writeFileSync(join(group, 'cgroup.procs'), String(pid));
    }
    // The group goes once the browser's last process has.
    const close = async () => {
        await browser.close();
        for (let tries = 0; tries < 50; ++tries) {
            try {
                return rmdirSync(group);
            } catch {
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
        }
    };
    return {browser, close};
}

function sizes() {
    const groups = {
        'page (index.html)': ['index.html'],
        'scripts (main, the three windows, layout, worker, core, quarnel-core)': [
            'main.js', 'frm_quarnel.js', 'frm_display.js', 'msg_bad_width.js', 'layout.js',
            'worker.js', 'core.js', 'quarnel-core.js'
        ],
        style: ['quarnel.css'],
        'manifest and service worker': ['manifest.webmanifest', 'sw.js'],
        'module (quarnel-core.wasm)': ['quarnel-core.wasm'],
    };
    let raw = 0;
    let gzipped = 0;
    for (const [name, files] of Object.entries(groups)) {
        const bytes = files.map((file) => readFileSync(join(kSite, siteName(file))));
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
    const loads = {quarnel: [], bare: [], translated: []};
    for (let run = 0; run < kRuns; ++run) {
        loads.quarnel.push(await load(browser, server.url, false));
        loads.bare.push(await load(browser, bareServer.url, false));
        loads.translated.push((await load(browser, server.url, true)).listing);
    }
    const of = (runs, what) => runs.map((times) => times[what]);
    report(
        'load, navigation until the message box takes typing / the same on a bare page',
        of(loads.quarnel, 'typing'), of(loads.bare, 'typing'), true);
    report(
        'load, navigation until the page has loaded and works / a bare page loaded',
        of(loads.quarnel, 'loaded'), of(loads.bare, 'loaded'), true);
    report(
        'load, navigation until a Translate pressed at load has its listing / a bare page loaded',
        loads.translated, of(loads.bare, 'loaded'), true);

    const page = await pageWithBareBox(browser, server.url);
    const messageOf = (length) =>
        Array.from({length}, (_, i) => 'Quarnel 7 LDraw\r\n'[i % 17]).join('');
    const longest = (times) => `  the longest task that held the page meanwhile: ${
        ms(Math.max(...times.longest))} (0: none of 50 ms or more; ${times.longest.length} runs)`;
    const fullSpeed = {};
    for (const length of [5000, 65000, 1000000]) {
        const message = messageOf(length);
        // A bare box takes tens of seconds for the listing of a million.
        const listing = length > 65000 ? 'x' : nativeListing(message, 640);
        const times = await translateTimes(page, message, listing);
        fullSpeed[length] = times;
        const what = `Translate of ${length.toLocaleString('en')} characters`;
        if (length <= 65000) {
            report(
                `${what}, click to listing shown / a bare text box given the listing`,
                times.quarnel, times.bare, false);
        } else {
            console.log(`${what}, click to listing shown: ${ms(median(times.quarnel))} (median of ${
                times.quarnel.length} runs)`);
        }
        console.log(longest(times));
    }
    const cdp = await page.createCDPSession();
    await slowCpu(page, cdp, 4);
    for (const length of [65000, 1000000]) {
        const times = await translateTimes(page, messageOf(length), '', false);
        report(
            `Translate of ${length.toLocaleString('en')} characters with the CPU slowed 4 times, ` +
                'click to listing shown / the same at full speed',
            times.quarnel, fullSpeed[length].quarnel, true);
        console.log(longest(times));
    }
    await slowCpu(page, cdp, 1);
    const slow = await slowBrowser(4);
    if (slow) {
        try {
            const slowPage = await pageWithBareBox(slow.browser, server.url);
            for (const length of [65000, 1000000]) {
                const times = await translateTimes(slowPage, messageOf(length), '', false);
                report(
                    `Translate of ${length.toLocaleString('en')} characters with the whole ` +
                        'browser held to a quarter of one core, click to listing shown / ' +
                        'the same at full speed',
                    times.quarnel, fullSpeed[length].quarnel, true);
                console.log(longest(times));
            }
        } finally {
            await slow.close();
        }
    }
    await allowClipboard(browser, server.url);
    for (const length of [65000, 1000000]) {
        await page.evaluate((message) => {
            document.getElementById('txtMsg').value = message;
            document.getElementById('txtBody').value = '';
        }, messageOf(length));
        await page.click('#cmdGo');
        await page.waitForFunction(
            () => document.getElementById('txtBody').value !== '', {timeout: 60000});
        const {times, longest} = await copyTimes(page);
        const what = `Copy of the listing of ${length.toLocaleString('en')} characters`;
        const tasks = (of) => `${ms(median(of))} median, ${ms(Math.max(...of))} at most`;
        report(
            `${what}, the Copy button until it says so / a bare button giving the listing's ` +
                'text, already made, to the clipboard',
            times.button, times.bare, false);
        console.log(`  the longest task meanwhile (0: none of 50 ms or more): ${
            tasks(longest.button)}; for the bare button ${tasks(longest.bare)}`);
        console.log(`${what}, Ctrl+C until the next frame: ${ms(median(times.keys))} (median of ${
            times.keys.length} runs)`);
        console.log(`  the longest task meanwhile: ${tasks(longest.keys)}`);
    }
    console.log('bytes the site sends:');
    sizes();
} finally {
    await browser.close();
    await server.close();
    await bareServer.close();
}
