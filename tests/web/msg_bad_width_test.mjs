// SPDX-License-Identifier: MIT
// The warning in a real browser: a width that does not convert, and a
// message too long for the browser.
// Run by ctest -L web (scripts/web.sh) once for each engine, QUARNEL_BROWSER:
// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit); see helpers.mjs
// for the settings.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {kEngine, kHelp, nativeListing, openPage, shownListing, startBrowser, state, translate, warnOf, withKeys} from './helpers.mjs';

let browser;
let server;
before(async () => ({browser, server} = await startBrowser()));
after(async () => {
    await browser?.close();
    await server?.close();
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
