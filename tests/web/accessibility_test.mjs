// SPDX-License-Identifier: MIT
// The page as a screen reader and axe-core meet it in a real browser: the
// accessibility tree, the focus ring and the room to tap, drawn in light,
// dark and forced colours.
// Run by ctest -L web (scripts/web.sh) once for each engine, QUARNEL_BROWSER:
// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit); see helpers.mjs
// for the settings.
import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {launchFirefox} from './browsers.mjs';
import {axeViolations, enterMessage, kChromiumOnly, kFirefox, kHelp, kLongMessage, kWebKit, openPage, startBrowser, translate, warnOf} from './helpers.mjs';
import {launchWebKit} from './webkit.mjs';

let browser;
let server;
before(async () => ({browser, server} = await startBrowser()));
after(async () => {
    await browser?.close();
    await server?.close();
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
