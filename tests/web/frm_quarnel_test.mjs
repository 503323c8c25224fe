// SPDX-License-Identifier: MIT
// The main form in a real browser: Translate's listing against the native
// MakeListing, the message box's focus rule and keys, a Translate while one
// runs or while the core still loads, a listing that arrives while the user
// types, text from an input method and taps, and the page from its first
// moment.
// Run by ctest -L web (scripts/web.sh) once for each engine, QUARNEL_BROWSER:
// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit); see helpers.mjs
// for the settings.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {contextFor, copyListing, enterMessage, gate, kChromiumOnly, kEngine, kPrompt, kTouch, kWebKit, nativeListing, openPage, paste, releaseLayout, selectionSettles, serveCopy, serveHeld, shownListing, siteName, startBrowser, state, translate, withKeys} from './helpers.mjs';

let browser;
let server;
before(async () => ({browser, server} = await startBrowser()));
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

describe('a long message', () => {
    // The layout is held until the page has drawn some frames with its note.
    it('says that the page is at work, which goes on drawing while the worker lays it out',
       async (t) => {
           const page = await openPage(browser, (await serveHeld(t)).url);
           const message = 'LDRAW 7 '.repeat(125000);
           await paste(page, message);
           // The paste is laid out first, in the next frames: on a slow
           // machine WebKit takes a second or more over it.
           await page.evaluate(() => new Promise((resolve) => {
                                   requestAnimationFrame(() => requestAnimationFrame(resolve));
                               }));
           await page.evaluate(() => {
               const busy = document.getElementById('lblBusy');
               window.said = [];
               new MutationObserver(() => window.said.push(busy.textContent))
                   .observe(busy, {childList: true, characterData: true, subtree: true});
               window.frames = 0;
               const frame = () => {
                   if (busy.textContent) ++window.frames;
                   if (document.activeElement.id !== 'txtBody') requestAnimationFrame(frame);
               };
               document.getElementById('cmdGo').click();
               requestAnimationFrame(frame);
           });
           await page.waitForFunction(() => window.frames >= 3);
           await releaseLayout(page);
           await page.waitForFunction(() => document.activeElement.id === 'txtBody');
           assert.deepEqual(
               await page.evaluate(() => window.said), ['Laying out the message\u2026', '']);
           assert.equal(
               await page.$eval('#lblBusy', (busy) => busy.getAttribute('role')), 'status');
           assert.match(
               await page.$eval('#lblMore', (more) => more.textContent), / of 750,000 lines\./);
           await page.close();
       });
});

describe('a listing that arrives while the user types', () => {
    // The layout is held until the click back into the message is in, so that
    // the click comes first however fast the machine: a listing that came
    // first would take the focus, rightly. The sessions try either order.
    it('leaves the focus and every letter in the message, and says that the listing is ready',
       async (t) => {
           const page = await openPage(browser, (await serveHeld(t)).url);
           const message = 'LDRAW '.repeat(150000);
           await paste(page, message);
           // Firefox lays out the pasted text in the next frames, and until then
           // it takes no click.
           await page.evaluate(() => new Promise((resolve) => {
                                   requestAnimationFrame(() => requestAnimationFrame(resolve));
                               }));
           await page.click('#cmdGo');
           const box = await (await page.$('#txtMsg')).boundingBox();
           await page.mouse.click(box.x + 20, box.y + 20);
           await page.keyboard.type('ww');
           assert.ok(await page.$eval('#frmDisplay', (panel) => panel.hidden), 'no listing yet');
           await releaseLayout(page);
           await page.keyboard.type('ww');
           const now = await state(page);
           assert.equal(now.focus, 'txtMsg');
           assert.equal(now.message.length, message.length + 4);
           assert.ok(
               now.message.includes('wwww'), 'every letter typed is in the message, in order');
           assert.equal(
               await page.$eval('#lblBusy', (status) => status.textContent),
               'The listing of 750,000 lines is ready in QUARNEL Results.');
           assert.ok((await shownListing(page)).startsWith('1 16 0 0 0 1 '));
           await page.close();
       });
});

describe('a click on Translate that leaves the focus in the message', () => {
    // As a click on a button does in Safari, and in Firefox on macOS. The
    // layout is held until a letter is in, so that the user has moved on
    // before the listing comes, however fast the machine.
    it('keeps the focus and every letter typed on in the message', async (t) => {
        const page = await openPage(browser, (await serveHeld(t)).url);
        const message = 'LDRAW '.repeat(150000);
        await paste(page, message);
        await page.$eval(
            '#cmdGo',
            (button) => button.addEventListener('mousedown', (event) => event.preventDefault()));
        await page.click('#cmdGo');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'txtMsg');
        await page.keyboard.type('ww');
        await releaseLayout(page);
        await page.keyboard.type('ww');
        assert.ok(await page.$eval('#frmDisplay', (panel) => !panel.hidden), 'the listing came');
        const now = await state(page);
        assert.equal(now.focus, 'txtMsg');
        assert.equal(now.message, `${message}wwww`);
        await page.close();
    });
});

describe('a Translate while the core still loads', () => {
    // The core is held until the presses are in, however slow the machine.
    it('shows that the page is at work, fetches the core once, and lays out the newest message',
       async (t) => {
           const core = gate(t);
           const own =
               await serveCopy(t, '', () => {}, {[`/${siteName('quarnel-core.wasm')}`]: core.shut});
           const context = await contextFor(t, browser);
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
                       'Laying out the message\u2026');
           await page.click('#cmdGo');
           core.open();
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
        // The core comes only once the test is over.
        const core = gate(t);
        const own =
            await serveCopy(t, '', () => {}, {[`/${siteName('quarnel-core.wasm')}`]: core.shut});
        const page = await openPage(await contextFor(t, browser), own.url);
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
