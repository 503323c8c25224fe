// SPDX-License-Identifier: MIT
// The results panel in a real browser: copying the listing, in part and
// whole, the Copy button, and a long listing edited or partly selected.
// Run by ctest -L web (scripts/web.sh) once for each engine, QUARNEL_BROWSER:
// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit); see helpers.mjs
// for the settings.
import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {axeViolations, copyListing, enterMessage, kLongMessage, nativeListing, openPage, paste, readClipboard, releaseLayout, serveHeld, shownListing, startBrowser, state, translate, withKeys, withLongListing, writeClipboard} from './helpers.mjs';

let browser;
let server;
before(async () => ({browser, server} = await startBrowser()));
after(async () => {
    await browser?.close();
    await server?.close();
});

describe('a listing that arrives in the focused listing box', () => {
    // The layout is held until the user is in the listing box, at its end.
    it('shows the new listing with the caret at its start', async (t) => {
        const page = await openPage(browser, (await serveHeld(t)).url);
        await enterMessage(page, 'First', 640);
        await page.click('#cmdGo');
        await releaseLayout(page);
        await page.waitForFunction(() => document.activeElement.id === 'txtBody');
        await enterMessage(page, 'Second message', 640);
        await page.click('#cmdGo');
        await page.focus('#txtBody');
        await page.$eval(
            '#txtBody', (box) => box.setSelectionRange(box.value.length, box.value.length));
        await releaseLayout(page);
        assert.equal(await shownListing(page), nativeListing('Second message', 640));
        const now = await state(page);
        assert.deepEqual([now.focus, now.start, now.end], ['txtBody', 0, 0]);
        await page.close();
    });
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
        const page = await withLongListing(browser, server);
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

describe('a no-break space in the listing', () => {
    // As the desktop program copies it; WebKit would copy a space anyway.
    it('copies as a space, from the box and by the Copy button', async () => {
        const page = await openPage(browser, server.url);
        await page.keyboard.type('Hi');
        await translate(page);
        await paste(page, '\u00a0');
        const listing = ` ${nativeListing('Hi', 640)}`;
        assert.equal(await copyListing(page), listing);
        await writeClipboard(page, '');
        await page.click('#cmdCopy');
        await page.waitForFunction(() => document.getElementById('lblCopied').textContent !== '');
        assert.equal(await readClipboard(page), listing);
        await page.close();
    });
});

describe('the Copy button', () => {
    it('copies the whole listing with CR LF, the lines not shown too, and says so', async () => {
        const page = await withLongListing(browser, server);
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
               const page = await withLongListing(browser, server);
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
        const page = await withLongListing(browser, server);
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
        const page = await withLongListing(browser, server);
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
        const page = await withLongListing(browser, server);
        const selected = await selectToEnd(page);
        await withKeys(page, ['Control'], 'KeyC');
        assert.ok(await readClipboard(page) === selected);
        await withKeys(page, ['Control'], 'KeyX');
        assert.ok(await readClipboard(page) === selected);
        await page.close();
    });

    it('drags only what is selected, and all of it when all is selected', async () => {
        const page = await withLongListing(browser, server);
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
