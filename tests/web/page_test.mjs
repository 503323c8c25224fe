// SPDX-License-Identifier: MIT
// The web page in a real browser, headless, served on 127.0.0.1 and opened
// from disk: the listing against the native MakeListing, the keyboard and
// focus rules, the warning, copying, the accessibility tree, offline use,
// and what the page asks of the network and keeps. QUARNEL_BROWSER is
// chromium (Debian's, the default) or firefox (Debian's firefox-esr), which
// puppeteer drives without Chrome's DevTools protocol: the tests that need it
// are Chromium's alone.
// Run by ctest -L web (scripts/web.sh); see helpers.mjs for the settings.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {pathToFileURL} from 'node:url';

import {launchBrowser, launchFirefox} from './browsers.mjs';
import {allowClipboard, clickInTurn, consoleAtLoad, copyListing, enterMessage, kOneFile, kSite, makeSite, nativeListing, openPage, paste, readClipboard, selectionSettles, shownListing, siteName, state, translate, withKeys, writeClipboard} from './helpers.mjs';
import {serve} from './serve.mjs';
import {launchWebKit} from './webkit.mjs';

const kPrompt = '<Enter message here>';
const kHelp = 'Enter a whole number of LDraw units from -2147483648 to 2147483647, such as 640.';

const kEngine = process.env.QUARNEL_BROWSER ?? 'chromium';
const kFirefox = kEngine === 'firefox';
// WebKitGTK, or with wpe the older WPE WebKit, through classic WebDriver.
const kWebKit = kEngine === 'webkit' || kEngine === 'wpe';
const kAxe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds wrong with the page as it is now.
async function axeViolations(page) {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(kAxe);
    const {violations} = await page.evaluate(() => window.axe.run(document));
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// A message of 50,000 letter lines, more than the listing box holds.
const kLongMessage = 'LDRAW '.repeat(10000);

// A fresh page showing the listing of the long message.
async function withLongListing() {
    const page = await openPage(browser, server.url);
    await paste(page, kLongMessage);
    await translate(page);
    return page;
}

// A copy of the site in a folder of the test's own, at `path` inside it, for
// the test to change; served until the test `t` ends, passed or not.
async function serveCopy(t, path = '', change = () => {}, held = {}) {
    const root = mkdtempSync(join(tmpdir(), 'quarnel-site-'));
    const site = join(root, path);
    cpSync(kSite, site, {recursive: true});
    change(site);
    const served = await serve(root, held);
    t.after(async () => {
        await served.close();
        rmSync(root, {recursive: true, force: true});
    });
    return {...served, site, url: served.url + (path ? `${path}/` : '')};
}

// Replaces `from` with `to` in a file of `folder`.
function edit(folder, file, from, to) {
    const path = join(folder, file);
    const text = readFileSync(path, 'utf8');
    if (!text.match(from)) throw new Error(`no ${from} in ${file}`);
    writeFileSync(path, text.replace(from, to));
}

// A browser context of the test's own, closed when the test ends.
async function contextFor(t) {
    const context = await browser.createBrowserContext();
    t.after(() => context.close());
    return context;
}
// For the tests that ask Chrome's DevTools protocol.
const kChromiumOnly = {
    skip: kEngine !== 'chromium' && 'needs Chrome\'s DevTools protocol'
};
// For the tests that watch what the browser asks of the network or logs,
// which classic WebDriver does not tell.
const kWatchesBrowser = {
    skip: kWebKit && 'classic WebDriver tells of no request or console message'
};
// For the tests that need the browser's HTTP cache.
const kHttpCache = {
    skip: kWebKit && 'a WebDriver session of WebKit is ephemeral, with no HTTP cache'
};
// For the tests that tap.
const kTouch = {
    skip: kWebKit && 'WebKit\'s WebDriver sends touch as mouse events'
};
// For the tests that change the page's world before its own scripts run.
const kBeforeLoad = {
    skip: kWebKit && 'classic WebDriver runs no script before the page\'s own'
};

let browser;
let server;

before(async () => {
    server = await serve(kSite);
    browser = await launchBrowser(kEngine);
    if (kEngine === 'chromium') await allowClipboard(browser, server.url);
});

after(async () => {
    await browser?.close();
    await server?.close();
});

describe('the listing', () => {
    const long = Array.from({length: 65000}, (_, i) => 'Quarnel 7\t\r\n'[i % 12]).join('');
    const cases = [
        {name: 'Hi, typed', message: 'Hi', width: 640, how: 'type'},
        {name: 'a line break, typed', message: 'Line one\nLINE 2', width: 640, how: 'type'},
        {name: 'tabs that wrap', message: 'ab\tcd\t\t\t\t\t\t\tef\tg', width: 640},
        {name: 'CR LF, lone CR and lone LF', message: 'one\r\ntwo\rthree\nfour', width: 640},
        {name: 'wrapping at the width', message: 'W'.repeat(65) + ' x'.repeat(40), width: 640},
        {name: 'accents, surrogate pairs and emoji', message: 'é A😀B 漢字 9🏳️‍🌈z', width: 100},
        {name: 'width 0', message: 'ab c', width: 0},
        {name: 'a negative width', message: 'ab c', width: -5},
        {name: 'the largest width', message: 'far\tand wide', width: 2147483647},
        {name: 'the smallest width', message: 'far\tand wide', width: -2147483648},
        {name: 'a fraction, rounded half to even', message: 'x'.repeat(12), width: '100.5', as: 100},
        {name: '65,000 characters', message: long, width: 640},
    ];
    let page;
    before(async () => {
        page = await openPage(browser, server.url);
    });

    for (const {name, message, width, as, how} of cases) {
        it(`${name}: Ctrl+A, Ctrl+C copies the native listing`, async () => {
            await enterMessage(page, message, width, how);
            await translate(page);
            const expected = nativeListing(message, as ?? width);
            const copied = await copyListing(page);
            assert.equal(copied.length, expected.length);
            assert.ok(copied === expected, 'the copied listing differs from the native one');
        });
    }
});

describe('the message box and the keyboard', () => {
    it('opens with the prompt selected in the focused message box; typing replaces it',
       async () => {
           const page = await openPage(browser, server.url);
           assert.deepEqual(
               await state(page),
               {focus: 'txtMsg', start: 0, end: kPrompt.length, message: kPrompt});
           await page.keyboard.type('Hi');
           assert.equal((await state(page)).message, 'Hi');
           await page.close();
       });

    it('Tab goes on to the width, selected, then Translate; Shift+Tab comes back, selecting all',
       async () => {
           const page = await openPage(browser, server.url);
           await page.keyboard.press('Tab');
           assert.deepEqual(
               await state(page), {focus: 'txtWidth', start: 0, end: 3, message: kPrompt});
           await page.keyboard.press('Tab');
           assert.equal((await state(page)).focus, 'cmdGo');
           await withKeys(page, ['Shift'], 'Tab');
           await withKeys(page, ['Shift'], 'Tab');
           assert.deepEqual(
               await state(page),
               {focus: 'txtMsg', start: 0, end: kPrompt.length, message: kPrompt});
           await page.close();
       });

    // As Translate passes the message on, each line break counts two.
    const selections = [
        {name: 'one long line', text: 'a'.repeat(70000), end: 65000},
        {
            name: 'line breaks count two',
            text: `${'a'.repeat(30000)}\n${'b'.repeat(40000)}`,
            end: 30001 + 34998
        },
        {
            name: 'never half a line break',
            text: `${'a'.repeat(64999)}\n${'b'.repeat(10)}`,
            end: 64999
        },
        {name: 'exactly to the end', text: `${'a'.repeat(64998)}\n`, end: 64999},
        {name: 'a short message, whole', text: 'first line\nsecond', end: 17},
    ];
    for (const {name, text, end} of selections) {
        it(`Shift+Tab into the message selects 65,000 code units at most: ${name}`, async () => {
            const page = await openPage(browser, server.url);
            await paste(page, text);
            await page.keyboard.press('Tab');
            await withKeys(page, ['Shift'], 'Tab');
            await selectionSettles(page, end);
            const now = await state(page);
            assert.deepEqual([now.focus, now.start, now.end], ['txtMsg', 0, end]);
            await page.close();
        });
    }

    it('a click into the message leaves the caret where it fell; Tab back selects all again',
       async () => {
           const page = await openPage(browser, server.url);
           await page.focus('#txtWidth');
           const box = await (await page.$('#txtMsg')).boundingBox();
           await page.mouse.click(box.x + 60, box.y + 12);
           const clicked = await state(page);
           assert.equal(clicked.focus, 'txtMsg');
           assert.equal(clicked.start, clicked.end, 'a click selects nothing');
           assert.ok(clicked.start > 0, 'the caret sits where the click fell');
           await page.keyboard.press('Tab');
           await withKeys(page, ['Shift'], 'Tab');
           assert.deepEqual(
               await state(page),
               {focus: 'txtMsg', start: 0, end: kPrompt.length, message: kPrompt});
           await page.close();
       });

    it('coming back to the page leaves the selection in the message as it was',
       {skip: kEngine === 'wpe' && 'cog, headless, has no window to leave'}, async () => {
           const page = await openPage(browser, server.url);
           const box = await (await page.$('#txtMsg')).boundingBox();
           await page.mouse.click(box.x + 60, box.y + 12);
           const before = await state(page);
           const other = await browser.newPage();
           await other.bringToFront();
           await page.waitForFunction(() => !document.hasFocus());
           await page.bringToFront();
           await page.waitForFunction(() => document.hasFocus());
           assert.deepEqual(await state(page), before);
           await other.close();
           await page.close();
       });

    for (const keys of [['Enter'], ['Shift', 'Enter']]) {
        it(`${keys.join('+')} in the message starts a new line and translates nothing`,
           async () => {
               const page = await openPage(browser, server.url);
               await page.keyboard.type('ab');
               await withKeys(page, keys.slice(0, -1), keys.at(-1));
               await page.keyboard.type('cd');
               assert.equal((await state(page)).message, 'ab\ncd');
               assert.ok(await page.$eval('#frmDisplay', (panel) => panel.hidden));
               await page.close();
           });
    }
});

describe('Translate', () => {
    for (const [key, name] of [
             [null, 'a click'], [' ', 'Space on the button'], ['Enter', 'Enter on the button']]) {
        it(`${name} shows the listing in QUARNEL Results, ` +
               'with the caret at its start in the focused listing box',
           async () => {
               const page = await openPage(browser, server.url);
               await page.keyboard.type('Hi');
               await translate(page, key);
               assert.deepEqual(
                   await state(page), {focus: 'txtBody', start: 0, end: 0, message: 'Hi'});
               assert.equal(await shownListing(page), nativeListing('Hi', 640));
               await page.close();
           });
    }

    it('each Translate replaces the listing in the one panel, which fills as it is resized',
       async () => {
           const page = await openPage(browser, server.url);
           await page.keyboard.type('A');
           await translate(page);
           await enterMessage(page, 'BC', 640);
           await translate(page);
           assert.equal(await page.$$eval('#frmDisplay, #txtBody', (all) => all.length), 2);
           assert.equal(await shownListing(page), nativeListing('BC', 640));
           const sizes = await page.$eval('#frmDisplay', async (panel) => {
               const sizes = [];
               for (const [width, height] of [[300, 200], [700, 500]]) {
                   panel.style.width = `${width}px`;
                   panel.style.height = `${height}px`;
                   await new Promise(requestAnimationFrame);
                   const box = document.getElementById('txtBody').getBoundingClientRect();
                   const inner = panel.getBoundingClientRect();
                   sizes.push([
                       Math.round(inner.right - box.right), Math.round(inner.bottom - box.bottom),
                       getComputedStyle(panel).resize
                   ]);
               }
               return sizes;
           });
           // The listing box reaches the panel's padding on the right, and the
           // Copy row below it at either size.
           const [[padding, below]] = sizes;
           assert.ok(below > padding);
           assert.deepEqual(sizes, [[padding, below, 'both'], [padding, below, 'both']]);
           await page.close();
       });
});

// Opens the warning for the width text, typed over the width.
describe('a Translate while one runs', () => {
    it('shows the listing of the message it was pressed for', async () => {
        const page = await openPage(browser, server.url);
        const press = (message) => page.evaluate((message) => {
            document.getElementById('txtMsg').value = message;
            document.getElementById('cmdGo').click();
        }, message);
        await press('LDRAW '.repeat(150000));
        await press('Second');
        await page.waitForFunction(() => document.activeElement.id === 'txtBody');
        assert.equal(await shownListing(page), nativeListing('Second', 640));
        // And still, once the first would have been done.
        await new Promise((resolve) => setTimeout(resolve, 1000));
        assert.equal(await shownListing(page), nativeListing('Second', 640));
        await page.close();
    });
});

async function warnOf(page, width) {
    await page.focus('#txtWidth');
    await withKeys(page, ['Control'], 'KeyA');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(width);
    await page.click('#cmdGo');
    await page.waitForSelector('#msgBadWidth:not([hidden])');
    return page.$eval('#lblBadWidth', (text) => text.textContent);
}

describe('a long message', () => {
    it('says that the page is at work, which goes on drawing while the worker lays it out',
       async () => {
           const page = await openPage(browser, server.url);
           const message = 'LDRAW 7 '.repeat(125000);
           await paste(page, message);
           // The paste is laid out first, in the next frames: on a slow
           // machine WebKit takes a second or more over it.
           await page.evaluate(() => new Promise((resolve) => {
                                   requestAnimationFrame(() => requestAnimationFrame(resolve));
                               }));
           const during = await page.evaluate(
               () => new Promise((resolve) => {
                   const busy = document.getElementById('lblBusy');
                   const said = [];
                   new MutationObserver(() => said.push(busy.textContent))
                       .observe(busy, {childList: true, characterData: true, subtree: true});
                   let frames = 0;
                   const frame = () => {
                       if (document.activeElement.id === 'txtBody') return resolve({said, frames});
                       if (busy.textContent) ++frames;
                       requestAnimationFrame(frame);
                   };
                   document.getElementById('cmdGo').click();
                   requestAnimationFrame(frame);
               }));
           assert.deepEqual(during.said, ['Laying out the message\u2026', '']);
           assert.ok(during.frames >= 3, `${during.frames} frames drawn while it was laid out`);
           assert.equal(
               await page.$eval('#lblBusy', (busy) => busy.getAttribute('role')), 'status');
           assert.match(
               await page.$eval('#lblMore', (more) => more.textContent), / of 750,000 lines\./);
           await page.close();
       });
});

// Letter after letter until the listing is there, and a few more; what was
// typed.
async function typeUntilListing(page) {
    const shown = () => page.$eval('#frmDisplay', (panel) => !panel.hidden);
    let typed = '';
    for (let after = 0; after < 4; after += (await shown()) ? 1 : 0) {
        assert.ok(typed.length < 400, 'the listing arrives');
        await page.keyboard.type('w', {delay: 20});
        typed += 'w';
    }
    return typed;
}

describe('a listing that arrives while the user types', () => {
    // WebKitGTK takes about as long to take a click into a box of 900,000
    // characters as its worker takes to lay them out.
    const skip = kEngine === 'webkit' &&
        'WebKitGTK\'s click back into the long message does not reliably come before the listing';
    it('leaves the focus and every letter in the message, and says that the listing is ready',
       {skip}, async () => {
           const page = await openPage(browser, server.url);
           const message = 'LDRAW '.repeat(150000);
           await paste(page, message);
           // Firefox lays out the pasted text in the next frames, and until then
           // it takes no click.
           await page.evaluate(() => new Promise((resolve) => {
                                   requestAnimationFrame(() => requestAnimationFrame(resolve));
                               }));
           // Where to click, found before Translate, so that the click back into
           // the message follows at once.
           const box = await (await page.$('#txtMsg')).boundingBox();
           const go = await (await page.$('#cmdGo')).boundingBox();
           await clickInTurn(
               page, [[go.x + go.width / 2, go.y + go.height / 2], [box.x + 20, box.y + 20]]);
           // The click is in before the listing, which takes far longer.
           assert.ok(await page.$eval('#frmDisplay', (panel) => panel.hidden));
           const typed = await typeUntilListing(page);
           const now = await state(page);
           assert.equal(now.focus, 'txtMsg');
           assert.equal(now.message.length, message.length + typed.length);
           assert.ok(now.message.includes(typed), 'every letter typed is in the message, in order');
           assert.equal(
               await page.$eval('#lblBusy', (status) => status.textContent),
               'The listing of 750,000 lines is ready in QUARNEL Results.');
           assert.ok((await shownListing(page)).startsWith('1 16 0 0 0 1 '));
           await page.close();
       });
});

describe('a click on Translate that leaves the focus in the message', () => {
    // As a click on a button does in Safari, and in Firefox on macOS.
    it('keeps the focus and every letter typed on in the message', async () => {
        const page = await openPage(browser, server.url);
        const message = 'LDRAW '.repeat(150000);
        await paste(page, message);
        await page.$eval(
            '#cmdGo',
            (button) => button.addEventListener('mousedown', (event) => event.preventDefault()));
        await page.click('#cmdGo');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'txtMsg');
        const typed = await typeUntilListing(page);
        const now = await state(page);
        assert.equal(now.focus, 'txtMsg');
        assert.equal(now.message, message + typed);
        await page.close();
    });
});

describe('a Translate while the core still loads', () => {
    it('shows that the page is at work, fetches the core once, and lays out the newest message',
       async (t) => {
           const own =
               await serveCopy(t, '', () => {}, {[`/${siteName('quarnel-core.wasm')}`]: 3000});
           const context = await contextFor(t);
           const page = await context.newPage();
           await page.goto(own.url);
           await page.waitForSelector('#frmQuarnel:not([hidden])');
           // Every change to the status, from the first press on.
           await page.evaluate(() => {
               const busy = document.getElementById('lblBusy');
               window.said = [];
               new MutationObserver(() => window.said.push(busy.textContent))
                   .observe(busy, {childList: true, characterData: true, subtree: true});
           });
           await page.keyboard.type('first');
           await page.click('#cmdGo');
           await page.focus('#txtMsg');
           await page.keyboard.type('second');
           await page.click('#cmdGo');
           // Pressed again while the note is up.
           await page.waitForFunction(
               () => document.body.classList.contains('busy') &&
                   document.getElementById('lblBusy').textContent ===
                       'Laying out the message\u2026',
               {timeout: 2500});
           await page.click('#cmdGo');
           await page.waitForFunction(
               () => document.activeElement.id === 'txtBody', {timeout: 10000});
           assert.equal(await shownListing(page), nativeListing('second', 640));
           // On once and steady until the listing, which a screen reader hears
           // as one change.
           assert.deepEqual(
               await page.evaluate(() => window.said), ['Laying out the message\u2026', '']);
           assert.ok(!(await page.evaluate(() => document.body.classList.contains('busy'))));
           await enterMessage(page, 'third', 640, 'type');
           await translate(page);
           assert.equal(await shownListing(page), nativeListing('third', 640));
           // A WebDriver session of WebKit is ephemeral, with no HTTP cache to
           // take the core from: there the service worker fetches its own.
           assert.equal(
               own.requests.filter((path) => path === `/${siteName('quarnel-core.wasm')}`).length,
               kWebKit ? 2 : 1);
       });

    // Pressed within the wait that a short message is given before its note,
    // a long message says at once that the page is at work, as it would have
    // on its own.
    it('says at once that the page is at work when a long message comes next', async (t) => {
        const own = await serveCopy(t, '', () => {}, {[`/${siteName('quarnel-core.wasm')}`]: 3000});
        const page = await openPage(await contextFor(t), own.url);
        const said = await page.evaluate((long) => {
            const message = document.getElementById('txtMsg');
            const go = document.getElementById('cmdGo');
            const note = () => document.getElementById('lblBusy').textContent;
            message.value = 'short';
            go.click();
            const afterShort = note();
            message.value = long;
            go.click();
            return [afterShort, note(), document.body.classList.contains('busy')];
        }, 'a'.repeat(200001));
        assert.deepEqual(said, ['', 'Laying out the message\u2026', true]);
        await page.close();
    });
});

describe('a message too long for the browser', () => {
    // Its listing, some 600 million code units, is longer than the longest
    // string Chromium makes; Firefox's and WebKit's longest are longer still.
    const skip = kEngine !== 'chromium' && 'only Chromium\'s longest string is shorter than it';
    it('warns, and the page goes on working', {skip}, async () => {
        const page = await openPage(browser, server.url);
        await page.evaluate(() => {
            document.getElementById('txtMsg').value = 'LDRAW7 '.repeat(16e6 / 7);
            document.getElementById('cmdGo').click();
        });
        await page.waitForSelector('#msgBadWidth:not([hidden])', {timeout: 120000});
        assert.equal(
            await page.$eval('#lblBadWidth', (text) => text.textContent),
            'Quarnel cannot lay out a message this long in a browser.');
        assert.deepEqual(
            await page.evaluate(
                () => [document.body.className, document.getElementById('lblBusy').textContent]),
            ['', ''], 'no longer at work');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.activeElement.id === 'txtMsg');
        await withKeys(page, ['Control'], 'KeyA');
        await page.keyboard.type('Hi');
        await translate(page);
        assert.equal(await shownListing(page), nativeListing('Hi', 640));
        await page.close();
    });
});

describe('a width that does not convert', () => {
    const dismissals = [
        ['Enter', (page) => page.keyboard.press('Enter')],
        ['Escape', (page) => page.keyboard.press('Escape')],
        ['a click on OK', (page) => page.click('#cmdOk')],
    ];
    for (const [how, dismiss] of dismissals) {
        it(`warns, changes nothing, and ${how} goes back to the width, selected`, async () => {
            const page = await openPage(browser, server.url);
            await page.keyboard.type('Hi');
            await translate(page);
            const listing = await page.$eval('#txtBody', (box) => box.value);
            assert.equal(
                await warnOf(page, 'abc'), 'Quarnel cannot use \u201cabc\u201d as the text width.');
            assert.equal(await page.$eval('#lblBadWidthHelp', (text) => text.textContent), kHelp);
            await page.evaluate(() => {
                window.focused = [];
                document.addEventListener(
                    'focusin', (event) => window.focused.push(event.target.id));
            });
            await dismiss(page);
            const selected = () => document.activeElement.id === 'txtWidth' &&
                document.activeElement.selectionStart === 0 &&
                document.activeElement.selectionEnd === 3;
            await page.waitForFunction(selected, {timeout: 5000}).catch(() => {});
            const now = await state(page);
            assert.deepEqual([now.focus, now.start, now.end], ['txtWidth', 0, 3]);
            assert.deepEqual(
                await page.evaluate(() => window.focused), ['txtWidth'],
                'the focus goes straight back to the width');
            assert.equal(await page.$eval('#txtBody', (box) => box.value), listing);
            await page.close();
        });
    }

    it('keeps Tab and Shift+Tab on OK, and a click on the page behind it does nothing',
       async () => {
           const page = await openPage(browser, server.url);
           await warnOf(page, 'abc');
           // Not even for a moment elsewhere, which a screen reader would say.
           await page.evaluate(() => {
               window.visited = [];
               document.addEventListener(
                   'focusin', (event) => window.visited.push(event.target.id));
           });
           for (const keys of [['Tab'], ['Shift', 'Tab'], ['Tab'], ['Shift', 'Tab'], ['Tab']]) {
               await withKeys(page, keys.slice(0, -1), keys.at(-1));
               assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdOk');
               assert.deepEqual(await page.evaluate(() => window.visited), [], keys.join('+'));
           }
           const box = await (await page.$('#txtMsg')).boundingBox();
           await page.mouse.click(box.x + 20, box.y + 10);
           assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdOk');
           assert.ok(await page.$eval('#msgBadWidth', (warning) => !warning.hidden));
           await page.close();
       });

    it('before any listing, shows no results panel', async () => {
        const page = await openPage(browser, server.url);
        await warnOf(page, '');
        await page.keyboard.press('Escape');
        assert.ok(await page.$eval('#frmDisplay', (panel) => panel.hidden));
        await page.close();
    });

    const quoted = [
        ['', '\u201c\u201d'],
        [' 2147483648 ', '\u201c 2147483648 \u201d'],
        ['w'.repeat(40), `\u201c${'w'.repeat(40)}\u201d`],
        ['w'.repeat(41), `\u201c${'w'.repeat(40)}\u2026\u201d`],
    ];
    for (const [width, shown] of quoted) {
        it(`quotes the width ${JSON.stringify(width)} as ${shown}`, async () => {
            const page = await openPage(browser, server.url);
            assert.equal(
                await warnOf(page, width), `Quarnel cannot use ${shown} as the text width.`);
            await page.close();
        });
    }

    for (const width
             of ['<img src=x onerror="window.ran=1">', '<script>window.ran=1</script>',
                 '"><b>bold</b>']) {
        it(`shows ${width} as text and runs none of it`, async () => {
            const page = await openPage(browser, server.url);
            let alerted = false;
            page.on('dialog', async (dialog) => {
                alerted = true;
                await dialog.dismiss();
            });
            assert.equal(
                await warnOf(page, width),
                `Quarnel cannot use \u201c${width}\u201d as the text width.`);
            assert.equal(await page.$eval('#lblBadWidth', (text) => text.children.length), 0);
            assert.equal(await page.evaluate(() => window.ran), undefined);
            assert.ok(!alerted);
            await page.close();
        });
    }
});

describe('copying the listing', () => {
    it('a part of it keeps its CR LF line ends', async () => {
        const page = await openPage(browser, server.url);
        await page.keyboard.type('Hi');
        await translate(page);
        await withKeys(page, ['Shift'], 'ArrowDown');
        await withKeys(page, ['Control'], 'KeyC');
        assert.equal(await readClipboard(page), nativeListing('Hi', 640).split('\r\n')[0] + '\r\n');
        await page.close();
    });

    it('a long listing shows whole leading lines, says so, and copies or cuts whole', async () => {
        const page = await withLongListing();
        const listing = nativeListing(kLongMessage, 640);
        const shown = await shownListing(page);
        assert.ok(shown.length > 0 && shown.length < listing.length && shown.endsWith('\r\n'));
        assert.ok(listing.startsWith(shown));
        const lines = shown.split('\r\n').length - 1;
        assert.equal(
            await page.$eval('#lblMore', (more) => more.hidden ? '' : more.textContent),
            `Showing the first ${lines.toLocaleString('en')} of 50,000 lines. ` +
                'Select All and Copy give the whole listing.');
        assert.ok(await copyListing(page) === listing, 'Ctrl+C copies the whole listing');
        await withKeys(page, ['Control'], 'KeyA');
        await withKeys(page, ['Control'], 'KeyX');
        assert.ok(await readClipboard(page) === listing, 'Ctrl+X cuts the whole listing');
        assert.equal(await page.$eval('#txtBody', (box) => box.value), '');
        assert.ok(await page.$eval('#lblMore', (more) => more.hidden));
        await page.close();
    });
});

// The nodes of the accessibility tree, as a screen reader gets them, by role.
async function accessible(page) {
    const nodes = [];
    const walk = (node) => {
        nodes.push(node);
        for (const child of node.children ?? []) walk(child);
    };
    walk(await page.accessibility.snapshot({interestingOnly: false}));
    return (role, name) => nodes.filter((node) => node.role === role && node.name === name);
}

describe('as a screen reader reads the page', () => {
    it('names every control, the labels tie to their boxes, and the panel is a region',
       kChromiumOnly, async () => {
           const page = await openPage(browser, server.url);
           await page.keyboard.type('Hi');
           await translate(page);
           const find = await accessible(page);
           for (const [role, name] of [
                    ['heading', 'Quarnel'], ['textbox', 'Message:'], ['textbox', 'Text Width:'],
                    ['button', 'Translate'], ['region', 'QUARNEL Results'],
                    ['textbox', 'Listing']]) {
               assert.equal(find(role, name).length, 1, `one ${role} named ${name}`);
           }
           assert.ok(find('textbox', 'Message:')[0].multiline);
           assert.ok(!find('textbox', 'Text Width:')[0].multiline);
           const [region] = find('region', 'QUARNEL Results');
           assert.ok(
               JSON.stringify(region).includes('"name":"Listing"'), 'the region holds the listing');

           // Each box takes its name from its label element.
           const cdp = await page.createCDPSession();
           for (const [id, label] of [['txtMsg', 'lbl0'], ['txtWidth', 'lbl1']]) {
               const {root} = await cdp.send('DOM.getDocument');
               const {nodeId} =
                   await cdp.send('DOM.querySelector', {nodeId: root.nodeId, selector: `#${id}`});
               const {nodes: [box]} = await cdp.send(
                   'Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
               const source = box.name.sources.find((s) => s.value?.value);
               assert.equal(source.type, 'relatedElement', `${id} is named by a related element`);
               const labels = await page.$eval(`#${id}`, (box) => [...box.labels].map((l) => l.id));
               assert.deepEqual(labels, [label]);
           }
           await page.close();
       });

    it('hears the warning as a modal dialog, with the explanation as its description',
       kChromiumOnly, async () => {
           const page = await openPage(browser, server.url);
           await warnOf(page, 'abc');
           const [dialog] = (await accessible(page))(
               'dialog', 'Quarnel cannot use \u201cabc\u201d as the text width.');
           assert.ok(dialog, 'a dialog named by the warning');
           assert.equal(dialog.modal, true);
           assert.equal(dialog.description, kHelp);
           assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdOk');
           await page.close();
       });
});

describe('text from an input method', () => {
    it('reaches the message: accents, CJK and emoji, composed and committed', kChromiumOnly,
       async () => {
           const page = await openPage(browser, server.url);
           const cdp = await page.createCDPSession();
           const compose = async (steps, text) => {
               for (const step of steps) {
                   await cdp.send(
                       'Input.imeSetComposition',
                       {text: step, selectionStart: step.length, selectionEnd: step.length});
               }
               await cdp.send('Input.insertText', {text});
           };
           await compose(['e', 'e\u0301'], '\u00e9');
           await page.keyboard.type('A ');
           await compose(['\u306b', '\u306b\u307b', '\u306b\u307b\u3093'], '\u65e5\u672c');
           await compose([], '\ud83d\ude00Z');
           const message = '\u00e9A \u65e5\u672c\ud83d\ude00Z';
           assert.equal((await state(page)).message, message);
           await translate(page);
           assert.ok(await copyListing(page) === nativeListing(message, 640));
           await page.close();
       });
});

describe('the site', () => {
    it('is installable as an app, with its manifest and icons', kChromiumOnly, async () => {
        const page = await openPage(browser, server.url);
        const cdp = await page.createCDPSession();
        const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const {errors, data} = await cdp.send('Page.getAppManifest');
        assert.deepEqual(errors, []);
        const manifest = JSON.parse(data);
        assert.equal(manifest.name, 'Quarnel');
        for (const [sizes, purpose] of [
                 ['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
            assert.ok(
                manifest.icons.some(
                    (icon) => icon.sizes === sizes && (icon.purpose ?? 'any') === purpose),
                `an icon of ${sizes} for ${purpose}`);
        }
        // Every icon that the manifest and the page name is there.
        const icons = [
            ...manifest.icons.map((icon) => icon.src),
            ...await page.$$eval('link[rel$="icon"]', (links) => links.map((l) => l.href))
        ];
        for (const icon of icons) {
            const status = await page.evaluate(async (url) => (await fetch(url)).status, icon);
            assert.equal(status, 200, `${icon} is served`);
        }
        assert.equal(await page.title(), 'Quarnel');
        await page.close();
    });

    it('logs nothing to the console as it loads, no policy it does not know either',
       {skip: kEngine === 'wpe' && 'cog prints no console here'}, async () => {
           assert.deepEqual(await consoleAtLoad(browser, server.url), []);
       });

    it('asks nothing of other origins, and its policy refuses them', async () => {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const requests = [];
        page.on('request', (request) => requests.push(request.url()));
        await page.goto(server.url);
        await page.waitForSelector('#frmQuarnel:not([hidden])');
        await page.keyboard.type('Hi');
        await translate(page);
        await warnOf(page, 'abc');
        const origin = new URL(server.url).origin;
        assert.deepEqual(requests.filter((url) => new URL(url).origin !== origin), []);
        const refused = await page.evaluate(async () => {
            const violations = [];
            document.addEventListener(
                'securitypolicyviolation', (event) => violations.push(event.violatedDirective));
            const fetched =
                await fetch('http://127.0.0.2:9/').then(() => 'fetched', () => 'refused');
            await new Promise((resolve) => setTimeout(resolve, 100));
            return [fetched, violations];
        });
        assert.deepEqual(refused, ['refused', ['connect-src']]);
        await context.close();
    });

    it('keeps no cookies and no storage; its cache holds only its own files', async () => {
        const context = await browser.createBrowserContext();
        const page = await openPage(context, server.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.keyboard.type('Hi');
        await translate(page);
        const kept = await page.evaluate(async () => {
            const cached = [];
            for (const name of await caches.keys()) {
                for (const request of await (await caches.open(name)).keys()) {
                    cached.push([name.replace(/-[0-9a-f]+$/, ''), new URL(request.url).pathname]);
                }
            }
            return {
                cookies: document.cookie,
                local: localStorage.length,
                session: sessionStorage.length,
                databases: (await indexedDB.databases()).length,
                cached
            };
        });
        assert.deepEqual(
            {...kept, cached: []}, {cookies: '', local: 0, session: 0, databases: 0, cached: []});
        assert.ok(kept.cached.length > 0);
        for (const [name, path] of kept.cached) {
            assert.equal(name, 'quarnel');
            assert.ok(
                path === '/' || server.requests.includes(path), `${path} is a file of the site`);
        }
        await context.close();
    });

    it('once visited, works offline', async () => {
        const own = await serve(kSite);
        const context = await browser.createBrowserContext();
        const page = await openPage(context, own.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        await own.close();
        await page.reload();
        await page.waitForSelector('#frmQuarnel:not([hidden])');
        await page.keyboard.type('Hi');
        await translate(page);
        assert.equal(await shownListing(page), nativeListing('Hi', 640));
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});

// Counts what the page's workers say, so that a test sees where the layout
// ran; run in the page before its scripts.
function countWorkerMessages() {
    window.workerMessages = 0;
    window.Worker = class extends window.Worker {
        constructor(...args) {
            super(...args);
            this.addEventListener('message', () => ++window.workerMessages);
        }
    };
}

describe('the page as one file, opened from disk', () => {
    it('translates in a worker with no server', async (t) => {
        const context = await contextFor(t);
        const page = await context.newPage();
        await page.goto(pathToFileURL(kOneFile).href);
        await page.waitForSelector('#frmQuarnel:not([hidden])');
        await page.keyboard.type('Hi 7');
        await translate(page);
        assert.equal(await shownListing(page), nativeListing('Hi 7', 640));
        assert.ok(await page.$eval('#lblThread', (note) => note.hidden));
    });

    it('asks nothing of the network, and its worker says only that its core started and ' +
           'the listing',
       kWatchesBrowser, async () => {
           const context = await browser.createBrowserContext();
           const page = await context.newPage();
           await page.evaluateOnNewDocument(countWorkerMessages);
           const requests = [];
           page.on('request', (request) => requests.push(request.url()));
           const blocked = [];
           page.on('console', (message) => blocked.push(message.text()));
           await page.goto(pathToFileURL(kOneFile).href);
           await page.waitForSelector('#frmQuarnel:not([hidden])');
           await page.keyboard.type('Hi 7');
           await translate(page);
           assert.equal(await shownListing(page), nativeListing('Hi 7', 640));
           // Its worker is made of its own script, as a blob.
           assert.deepEqual(requests.filter((url) => !/^(file|data|blob):/.test(url)), []);
           assert.deepEqual(blocked.map((text) => text.slice(0, 100)), []);
           // Its worker said that its core started, and gave the listing.
           assert.equal(await page.evaluate(() => window.workerMessages), 2);
           assert.ok(await page.$eval('#lblThread', (note) => note.hidden));
           await context.close();
       });

    it('says once where no worker starts, and lays out on the page itself', kBeforeLoad,
       async (t) => {
           const context = await contextFor(t);
           const page = await context.newPage();
           await page.evaluateOnNewDocument(() => delete window.Worker);
           await page.goto(pathToFileURL(kOneFile).href);
           await page.waitForSelector('#frmQuarnel:not([hidden])');
           await page.keyboard.type('Hi 7');
           await translate(page);
           assert.equal(await shownListing(page), nativeListing('Hi 7', 640));
           assert.deepEqual(
               await page.$$eval(
                   '#lblThread:not([hidden])', (notes) => notes.map((note) => note.textContent)),
               ['This browser lays out on the page itself: ' +
                'while a long message is laid out, the page does not answer.']);
       });
});

describe('the page from its first moment', () => {
    for (const load of [1, 2, 3]) {
        it(`takes typing at once, before the core is ready (load ${load})`, async () => {
            const page = await browser.newPage();
            await page.goto(server.url, {waitUntil: 'domcontentloaded'});
            await page.keyboard.type('Hi');
            assert.equal(await page.$eval('#txtMsg', (box) => box.value), 'Hi');
            await page.click('#cmdGo');
            await page.waitForFunction(() => document.activeElement.id === 'txtBody');
            assert.equal(await shownListing(page), nativeListing('Hi', 640));
            await page.close();
        });
    }

    it('reloads as it opens, with no message or width kept from before', async () => {
        const page = await openPage(browser, server.url);
        await page.keyboard.type('kept?');
        await page.keyboard.press('Tab');
        await page.keyboard.type('12');
        await page.reload();
        await page.waitForFunction(() => document.activeElement.id === 'txtMsg');
        assert.deepEqual(
            await state(page), {focus: 'txtMsg', start: 0, end: kPrompt.length, message: kPrompt});
        assert.equal(await page.$eval('#txtWidth', (box) => box.value), '640');
        await page.close();
    });

    it('draws nothing of the results panel before the first Translate', kChromiumOnly, async () => {
        const page = await openPage(browser, server.url);
        await page.setViewport({width: 1000, height: 700});
        const before = await page.screenshot({encoding: 'base64'});
        await page.keyboard.type('Hi');
        await translate(page);
        const panel = await (await page.$('#frmDisplay')).boundingBox();
        const clip = {x: panel.x, y: panel.y, width: panel.width, height: panel.height};
        await page.$eval('#frmDisplay', (panel) => panel.style.setProperty('visibility', 'hidden'));
        const blank = await page.screenshot({encoding: 'base64', clip});
        await page.$eval('#frmDisplay', (panel) => panel.style.removeProperty('visibility'));
        const shown = await page.screenshot({encoding: 'base64', clip});
        assert.notEqual(shown, blank, 'the panel shows once there is a listing');
        // The same part of the page before Translate, as an image of its own.
        const earlier = await browser.newPage();
        await earlier.setViewport({width: 1000, height: 700});
        await earlier.setContent(
            `<img src="data:image/png;base64,${before}" style="position:fixed;left:0;top:0">`);
        await earlier.evaluate(() => document.querySelector('img').decode());
        assert.equal(await earlier.screenshot({encoding: 'base64', clip}), blank);
        await earlier.close();
        await page.close();
    });
});

describe('the Copy button', () => {
    it('copies the whole listing with CR LF, the lines not shown too, and says so', async () => {
        const page = await withLongListing();
        await page.click('#cmdCopy');
        await page.waitForFunction(() => document.getElementById('lblCopied').textContent !== '');
        assert.equal(
            await page.$eval('#lblCopied', (said) => said.textContent), 'Copied 50,000 lines.');
        assert.equal(await page.$eval('#lblCopied', (said) => said.getAttribute('role')), 'status');
        assert.ok(
            await readClipboard(page) === nativeListing(kLongMessage, 640),
            'the clipboard holds the whole listing');
        assert.deepEqual(await axeViolations(page), [], 'with the Copy status');
        await page.close();
    });

    // A page showing the listing of "Hi", whose clipboard answers as `writeText`,
    // the text of a function, does.
    async function withClipboard(writeText) {
        const page = await openPage(browser, server.url);
        await page.keyboard.type('Hi');
        await translate(page);
        await page.evaluate(`navigator.clipboard.writeText = ${writeText}`);
        return page;
    }

    it('says while a long copy lasts that it is at work', async () => {
        // A clipboard that takes a second and a half.
        const page =
            await withClipboard('() => new Promise((resolve) => setTimeout(resolve, 1500))');
        const said = page.evaluate(
            () => new Promise((resolve) => {
                const status = document.getElementById('lblCopied');
                const heard = [];
                new MutationObserver(() => {
                    heard.push([status.textContent, document.body.className]);
                    if (status.textContent.startsWith('Copied')) resolve(heard);
                }).observe(status, {childList: true, characterData: true, subtree: true});
            }));
        await page.click('#cmdCopy');
        assert.deepEqual(
            await said,
            [['Copying the listing\u2026', 'copying'], ['', ''], ['Copied 2 lines.', '']]);
        await page.close();
    });

    it('says so where the browser refuses the clipboard', async () => {
        const page =
            await withClipboard('() => Promise.reject(new DOMException("", "NotAllowedError"))');
        await page.click('#cmdCopy');
        await page.waitForFunction(() => document.getElementById('lblCopied').textContent !== '');
        assert.equal(
            await page.$eval('#lblCopied', (said) => said.textContent),
            'The browser did not let Quarnel copy. Select All and Copy instead.');
        await page.close();
    });
});

describe('a long listing, edited', () => {
    const listing = nativeListing(kLongMessage, 640);
    const note = (page) => page.$eval('#lblMore', (more) => more.hidden ? '' : more.textContent);
    // Puts the caret, or selects, in the listing box, by positions of its text.
    const select = (page, start, end = start) => page.$eval('#txtBody', (box, start, end) => {
        box.focus();
        const at = (i) => i < 0 ? box.value.length + 1 + i : i;
        box.setSelectionRange(at(start), at(end));
    }, start, end);
    const cases = [
        {
            name: 'Select All, then Delete',
            edit: (page) =>
                withKeys(page, ['Control'], 'KeyA').then(() => page.keyboard.press('Delete')),
            shown: () => ''
        },
        {
            name: 'Select All, then typing',
            edit: (page) => withKeys(page, ['Control'], 'KeyA').then(() => page.keyboard.type('x')),
            shown: () => 'x'
        },
        {
            name: 'typing at the very end',
            edit: async (page) => {
                await select(page, -1);
                await page.keyboard.type('x');
            },
            shown: (before) => `${before}x`
        },
        {
            name: 'deleting the last line',
            edit: async (page) => {
                const start = await page.$eval(
                    '#txtBody', (box) => box.value.lastIndexOf('\n', box.value.length - 2) + 1);
                await select(page, start, -1);
                await page.keyboard.press('Backspace');
            },
            shown: (before) => before.slice(0, before.lastIndexOf('\r\n', before.length - 3) + 2)
        },
        {
            name: 'cutting the last line',
            edit: async (page) => {
                const start = await page.$eval(
                    '#txtBody', (box) => box.value.lastIndexOf('\n', box.value.length - 2) + 1);
                await select(page, start, -1);
                await withKeys(page, ['Control'], 'KeyX');
            },
            shown: (before) => before.slice(0, before.lastIndexOf('\r\n', before.length - 3) + 2)
        },
    ];
    for (const {name, edit, shown} of cases) {
        it(`${name} drops the lines not shown: the note goes, and copying gives what the box shows`,
           async () => {
               const page = await withLongListing();
               const before = await shownListing(page);
               await edit(page);
               const after = await shownListing(page);
               assert.ok(
                   after === shown(before),
                   `the box shows what the edit left (${after.length} of ${before.length})`);
               assert.equal(await note(page), '');
               await writeClipboard(page, '');
               const copied = await copyListing(page);
               assert.ok(
                   copied === after,
                   `Ctrl+A, Ctrl+C copies what the box shows (${copied.length} for ${
                       after.length})`);
               await page.close();
           });
    }

    it('an edit in the middle keeps the lines not shown, and the note stays true', async () => {
        const page = await withLongListing();
        const before = await shownListing(page);
        const noteBefore = await note(page);
        // A new line after the first: the box shows one line more.
        const firstEnd = before.indexOf('\r\n');
        await select(page, firstEnd);
        await page.keyboard.press('Enter');
        await page.keyboard.type('extra');
        const shownLines = before.split('\r\n').length;
        assert.equal(
            await note(page),
            `Showing the first ${shownLines.toLocaleString('en')} of 50,001 lines. ` +
                'Select All and Copy give the whole listing.');
        assert.notEqual(noteBefore, await note(page));
        const edited = `${listing.slice(0, firstEnd)}\r\nextra${listing.slice(firstEnd)}`;
        assert.ok(
            await copyListing(page) === edited,
            'Ctrl+A, Ctrl+C copies the edit and the lines not shown');
        await page.close();
    });

    it('the Copy button gives what the box shows once its end is edited', async () => {
        const page = await withLongListing();
        await withKeys(page, ['Control'], 'KeyA');
        await page.keyboard.type('x');
        await page.click('#cmdCopy');
        await page.waitForFunction(() => document.getElementById('lblCopied').textContent !== '');
        assert.equal(await readClipboard(page), 'x');
        // A last line with no line break after it is a line too.
        assert.equal(await page.$eval('#lblCopied', (said) => said.textContent), 'Copied 1 line.');
        await page.close();
    });
});

describe('a long listing, partly selected', () => {
    // From the start of the second line to the end of the last one shown.
    const selectToEnd = (page) => page.$eval('#txtBody', (box) => {
        box.focus();
        box.setSelectionRange(box.value.indexOf('\n') + 1, box.value.length);
        return box.value.slice(box.value.indexOf('\n') + 1).replaceAll('\n', '\r\n');
    });

    it('copies and cuts only what is selected', async () => {
        const page = await withLongListing();
        const selected = await selectToEnd(page);
        await withKeys(page, ['Control'], 'KeyC');
        assert.ok(await readClipboard(page) === selected);
        await withKeys(page, ['Control'], 'KeyX');
        assert.ok(await readClipboard(page) === selected);
        await page.close();
    });

    it('drags only what is selected, and all of it when all is selected', async () => {
        const page = await withLongListing();
        const dragged = () => page.$eval('#txtBody', (box) => {
            const data = new DataTransfer();
            box.dispatchEvent(new DragEvent('dragstart', {dataTransfer: data, bubbles: true}));
            return data.getData('text/plain');
        });
        const selected = await selectToEnd(page);
        assert.ok(await dragged() === selected, 'a part drags as it is selected');
        await page.$eval('#txtBody', (box) => box.select());
        assert.ok(await dragged() === nativeListing(kLongMessage, 640), 'all of it drags whole');
        await page.close();
    });
});

describe('a tap into the message box', () => {
    it('selects the untouched prompt whole, so that typing replaces it, as a phone sends it',
       kTouch, async () => {
           const page = await openPage(browser, server.url);
           const box = await (await page.$('#txtMsg')).boundingBox();
           for (const from of ['txtMsg', 'txtWidth']) {
               await page.focus(`#${from}`);
               await page.$eval('#txtMsg', (box) => box.setSelectionRange(3, 3));
               await page.touchscreen.tap(box.x + 60, box.y + 12);
               await page.waitForFunction(() => document.activeElement.id === 'txtMsg');
               const tapped = await state(page);
               assert.deepEqual([tapped.start, tapped.end], [0, kPrompt.length], `from ${from}`);
           }
           await page.keyboard.type('Hi');
           assert.equal((await state(page)).message, 'Hi');
           await page.close();
       });

    it('leaves the caret where it fell in a typed message, as a phone sends it', kTouch,
       async () => {
           const page = await openPage(browser, server.url);
           await page.keyboard.type('A message of my own');
           await page.focus('#txtWidth');
           const box = await (await page.$('#txtMsg')).boundingBox();
           await page.touchscreen.tap(box.x + 60, box.y + 12);
           await page.waitForFunction(() => document.activeElement.id === 'txtMsg');
           const tapped = await state(page);
           assert.equal(tapped.start, tapped.end, 'a tap selects nothing');
           assert.ok(tapped.start > 0, 'the caret sits where the tap fell');
           await page.close();
       });
});

// The contrast of two colours as getComputedStyle gives them, rgb(r, g, b).
function contrast(one, other) {
    const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
            const v = Number(c) / 255;
            return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

describe('the focus ring and the room to tap, as drawn', () => {
    // Chromium is told the scheme; Firefox and WebKitGTK are started in it.
    // MiniBrowser has no forced colours.
    const schemes = [
        {
            name: 'light',
            chromium: [{name: 'prefers-color-scheme', value: 'light'}],
            firefox: {'layout.css.prefers-color-scheme.content-override': 1},
            webkit: []
        },
        {
            name: 'dark',
            chromium: [{name: 'prefers-color-scheme', value: 'dark'}],
            firefox: {'layout.css.prefers-color-scheme.content-override': 0},
            webkit: ['--dark-mode']
        },
        {
            name: 'forced colours',
            chromium: [{name: 'forced-colors', value: 'active'}],
            firefox: {'browser.display.document_color_use': 2}
        },
    ];
    async function pageIn(t, scheme) {
        if (kFirefox || kWebKit) {
            const own = kFirefox ? await launchFirefox({extraPrefsFirefox: scheme.firefox}) :
                                   await launchWebKit({args: scheme.webkit});
            t.after(() => own.close());
            return openPage(own, server.url);
        }
        const page = await openPage(browser, server.url);
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setEmulatedMedia', {features: scheme.chromium});
        return page;
    }

    for (const scheme of schemes) {
        const skip =
            kWebKit && ({
                'forced colours': 'MiniBrowser has no forced colours',
                dark:
                    'WebKitGTK draws dark buttons in white on light grey, its theme\'s, not Safari\'s',
            })[scheme.name];
        it(`rings each control 3 px thick at 3:1 or more, and axe finds nothing, in ${scheme.name}`,
           {skip}, async (t) => {
               const page = await pageIn(t, scheme);
               await page.keyboard.type('Hi');
               await translate(page);
               await page.focus('#txtMsg');
               const rings = [];
               for (let step = 0; step < 5; ++step) {
                   rings.push(await page.evaluate(() => {
                       const control = document.activeElement;
                       const style = getComputedStyle(control);
                       const page = getComputedStyle(document.documentElement).backgroundColor;
                       return {
                           id: control.id,
                           style: style.outlineStyle,
                           width: parseFloat(style.outlineWidth),
                           colour: style.outlineColor,
                           page
                       };
                   }));
                   await page.keyboard.press('Tab');
               }
               assert.deepEqual(
                   rings.map((ring) => ring.id),
                   ['txtMsg', 'txtWidth', 'cmdGo', 'txtBody', 'cmdCopy']);
               for (const ring of rings) {
                   assert.equal(ring.style, 'solid', ring.id);
                   assert.ok(ring.width >= 3, `${ring.id}: ${ring.width} px`);
                   const ratio = contrast(ring.colour, ring.page);
                   assert.ok(
                       ratio >= 3,
                       `${ring.id}: ${ring.colour} on ${ring.page}, ${ratio.toFixed(2)}:1`);
               }
               assert.deepEqual(await axeViolations(page), []);
               await page.close();
           });
    }

    it('leaves 44 px or more each way for every button and the width box on a phone', kChromiumOnly,
       async () => {
           const page = await openPage(browser, server.url);
           await page.setViewport({width: 360, height: 640, isMobile: true, hasTouch: true});
           await page.keyboard.type('Hi');
           await translate(page);
           const sizes = async (ids) => page.evaluate(
               (ids) => ids.map((id) => {
                   const {width, height} = document.getElementById(id).getBoundingClientRect();
                   return {id, width, height};
               }),
               ids);
           const drawn = await sizes(['txtWidth', 'cmdGo', 'cmdCopy']);
           await warnOf(page, 'abc');
           drawn.push(...await sizes(['cmdOk']));
           for (const {id, width, height} of drawn)
               assert.ok(width >= 44 && height >= 44, `${id}: ${width} by ${height} px`);
           await page.close();
       });
});

describe('as axe-core checks the page', () => {
    it('finds nothing wrong at start, after a Translate, with a long listing, or with the warning open',
       async () => {
           const page = await openPage(browser, server.url);
           assert.deepEqual(await axeViolations(page), [], 'at start');
           await page.keyboard.type('Hi');
           await translate(page);
           assert.deepEqual(await axeViolations(page), [], 'after a Translate');
           await enterMessage(page, kLongMessage, 640);
           await translate(page);
           assert.deepEqual(await axeViolations(page), [], 'with a long listing');
           await warnOf(page, 'abc');
           assert.deepEqual(await axeViolations(page), [], 'with the warning open');
           await page.close();
       });
});

describe('where the site is served from', () => {
    it('asks nothing more of the network over many Translates', async (t) => {
        const own = await serveCopy(t);
        const context = await contextFor(t);
        const page = await openPage(context, own.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        const loaded = own.requests.length;
        const requests = [];
        page.on('request', (request) => requests.push(request.url()));
        for (let i = 0; i < 20; ++i) {
            await enterMessage(page, `Quarnel ${i}`, 640);
            await translate(page);
        }
        assert.deepEqual(requests, []);
        assert.equal(own.requests.length, loaded);
    });

    it('says in plain words that Quarnel cannot start where its WebAssembly is missing, ' +
           'with the reason in the console only, and shows no control',
       async (t) => {
           const own = await serveCopy(
               t, '', (site) => rmSync(join(site, siteName('quarnel-core.wasm', site))));
           const context = await contextFor(t);
           const page = await context.newPage();
           const logged = [];
           page.on('console', (message) => logged.push(message.text()));
           await page.goto(own.url);
           await page.waitForSelector('#lblFailed:not([hidden])', {timeout: 10000});
           assert.equal(
               await page.$eval('#lblFailed', (said) => said.textContent),
               'Quarnel cannot start: its core did not load. ' +
                   'Reload the page, or try another browser.');
           // Nothing of the controls is drawn: none has a box on the page.
           assert.deepEqual(
               await page.$$eval(
                   '#frmQuarnel, #txtMsg, #txtWidth, #cmdGo',
                   (all) => all.filter((control) => control.getClientRects().length > 0)
                                .map((control) => control.id)),
               []);
           if (kWebKit) return;  // Classic WebDriver tells of no console message.
           assert.ok(
               logged.some((text) => text.startsWith('Quarnel\'s core did not start: ')),
               `the console has the reason: ${logged.join(' | ')}`);
       });

    it('lays out on the page itself, and says so, where the worker\'s script does not load',
       async (t) => {
           const own =
               await serveCopy(t, '', (site) => rmSync(join(site, siteName('worker.js', site))));
           const context = await contextFor(t);
           const page = await openPage(context, own.url);
           await page.keyboard.type('Hi');
           await translate(page);
           assert.equal(await shownListing(page), nativeListing('Hi', 640));
           assert.ok(await page.$eval('#lblThread', (note) => !note.hidden));
       });

    it('fetches the core once on a first visit, for the page and its service worker', kHttpCache,
       async (t) => {
           // A host that sends no caching headers, and a core that takes a while.
           const wasm = `/${siteName('quarnel-core.wasm')}`;
           const own = await serveCopy(t, '', () => {}, {[wasm]: 1000});
           const context = await contextFor(t);
           const page = await openPage(context, own.url);
           await page.keyboard.type('Hi');
           await translate(page);
           await page.evaluate(() => navigator.serviceWorker.ready);
           assert.ok(
               await page.evaluate(async () => (await caches.keys()).length === 1),
               'the service worker keeps the site');
           assert.equal(own.requests.filter((path) => path === wasm).length, 1);
       });

    it('installs and opens in a sub-folder', kChromiumOnly, async (t) => {
        const own = await serveCopy(t, 'tools/quarnel');
        // Chromium installs nothing from a context of its own, as in incognito.
        const page = await openPage(browser, own.url);
        const cdp = await page.createCDPSession();
        const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const {url, data} = await cdp.send('Page.getAppManifest');
        const manifest = JSON.parse(data);
        assert.equal(new URL(manifest.start_url, url).href, own.url);
        assert.equal(new URL(manifest.scope, url).href, own.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        assert.equal(
            await page.evaluate(async () => (await navigator.serviceWorker.ready).scope), own.url);
        await page.keyboard.type('Hi');
        await translate(page);
        assert.equal(await shownListing(page), nativeListing('Hi', 640));
        await page.close();
    });

    it('names each file and the version after its contents', (t) => {
        const root = mkdtempSync(join(tmpdir(), 'quarnel-builds-'));
        t.after(() => rmSync(root, {recursive: true, force: true}));
        const worker = (site) => readFileSync(join(site, 'sw.js'), 'utf8');
        const first = makeSite(join(root, 'first'));
        const again = makeSite(join(root, 'again'));
        const changed = makeSite(join(root, 'changed'), (web) => edit(web, 'layout.js', /$/, ' '));
        const markup = makeSite(join(root, 'markup'), (web) => edit(web, 'index.html', /$/, ' '));
        assert.equal(worker(again), worker(first));
        assert.equal(siteName('main.js', again), siteName('main.js', first));
        const version = (site) => worker(site).match(/kBuild = '[0-9a-f]+'/)[0];
        assert.notEqual(version(changed), version(first));
        // main.js names layout.js, so its name changes too; frm_quarnel.js stays.
        for (const file of ['layout.js', 'main.js'])
            assert.notEqual(siteName(file, changed), siteName(file, first), file);
        assert.equal(siteName('frm_quarnel.js', changed), siteName('frm_quarnel.js', first));
        // A change to a file that keeps its name is a new build too, so that
        // its service worker installs and keeps the new markup.
        assert.notEqual(version(markup), version(first));
    });

    it('a new build leaves an open page on its own and opens on the next load, ' +
           'from a host that lets files be cached',
       async (t) => {
           const root = mkdtempSync(join(tmpdir(), 'quarnel-builds-'));
           t.after(() => rmSync(root, {recursive: true, force: true}));
           const old = makeSite(join(root, 'old'));
           // A new build whose worker takes its messages in another shape.
           const rebuilt = makeSite(join(root, 'new'), (web) => {
               edit(web, 'index.html', '<h1>Quarnel</h1>', '<h1>Quarnel, rebuilt</h1>');
               for (const file of ['layout.js', 'worker.js']) edit(web, file, /boxText/g, 'text');
           });
           const served = join(root, 'served');
           cpSync(old, served, {recursive: true});
           const host = await serve(served, {}, 600);
           t.after(() => host.close());
           const context = await contextFor(t);
           // Opened from a bookmark, whose address only the browser's HTTP
           // cache keeps: the service worker's install asks for the plain one.
           const bookmark = `${host.url}?from=bookmark`;
           const open = await openPage(context, bookmark);
           await open.waitForFunction(() => navigator.serviceWorker.controller !== null);
           // The new build replaces the old on the host, and the open page
           // hears of it.
           rmSync(served, {recursive: true});
           cpSync(rebuilt, served, {recursive: true});
           const waiting = await open.evaluate(async () => {
               navigator.serviceWorker.addEventListener('controllerchange', () => {
                   window.takenOver = true;
               });
               const registration = await navigator.serviceWorker.ready;
               await registration.update();
               const installing = registration.installing;
               if (installing?.state === 'installing') {
                   await new Promise(
                       (resolve) => installing.addEventListener('statechange', resolve));
               }
               await new Promise((resolve) => setTimeout(resolve, 500));
               return registration.waiting?.state;
           });
           assert.equal(waiting, 'installed', 'the new build\'s worker waits');
           // A Translate while one runs gets a fresh worker, of its own build.
           await open.evaluate((message) => {
               document.getElementById('txtMsg').value = message;
               document.getElementById('cmdGo').click();
           }, kLongMessage.repeat(5));
           await open.$eval('#txtMsg', (box) => {
               box.value = 'still old';
           });
           await translate(open);
           assert.equal(await shownListing(open), nativeListing('still old', 640));
           assert.equal(await open.$eval('h1', (heading) => heading.textContent), 'Quarnel');
           assert.equal(await open.evaluate(() => window.takenOver), undefined);
           // It says that a new version is ready.
           await open.waitForFunction(
               () => document.getElementById('lblNewBuild').textContent ===
                   'A new version of Quarnel is ready: reload the page to use it.',
               {timeout: 5000});
           // The next load is the new build, with the old page still open.
           const next = await openPage(context, host.url);
           assert.equal(
               await next.$eval('h1', (heading) => heading.textContent), 'Quarnel, rebuilt');
           await next.keyboard.type('new');
           await translate(next);
           assert.equal(await shownListing(next), nativeListing('new', 640));
           // The worker that waits is of its own build: nothing to say.
           await next.evaluate(() => navigator.serviceWorker.ready);
           await new Promise((resolve) => setTimeout(resolve, 500));
           assert.equal(await next.$eval('#lblNewBuild', (note) => note.textContent), '');
           await open.close();
           await next.close();
           // With no old page open, the new build's worker takes over, and
           // keeps only its own files: enough to open offline.
           const last = await openPage(context, host.url);
           const ownCacheOnly = () => last.evaluate(async () => {
               const names = await caches.keys();
               return names.length === 1 &&
                   (await navigator.serviceWorker.ready).active ===
                   navigator.serviceWorker.controller;
           });
           for (let tries = 0; !(await ownCacheOnly()); ++tries) {
               assert.ok(tries < 100, 'the new build\'s worker takes over within 10 seconds');
               await new Promise((resolve) => setTimeout(resolve, 100));
           }
           await last.close();
           // A load from the host, still up and still letting the old page be
           // kept, is the new build, whole: the page never comes from the
           // browser's HTTP cache.
           const opensRebuilt = async (message) => {
               const page = await openPage(context, bookmark);
               assert.equal(
                   await page.$eval('h1', (heading) => heading.textContent), 'Quarnel, rebuilt');
               await page.keyboard.type(message);
               await translate(page);
               assert.equal(await shownListing(page), nativeListing(message, 640));
               await page.close();
           };
           await opensRebuilt('fresh');
           // And with the host gone.
           await host.close();
           await opensRebuilt('offline');
       });
});
