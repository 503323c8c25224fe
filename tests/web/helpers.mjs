// SPDX-License-Identifier: MIT
// What the page's tests do as a user does: type and paste, press keys, click,
// and copy, in a real browser. QUARNEL_WEB_BUILD names the web build's folder
// (site/ and quarnel.html; build-web unless set), QUARNEL_LISTING_OF the native
// listing program (as scripts/web.sh builds it unless set).
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export const kWebBuild = process.env.QUARNEL_WEB_BUILD ?? 'build-web';
export const kSite = join(kWebBuild, 'site');
export const kOneFile = join(kWebBuild, 'quarnel.html');
const kSources = new URL('../../', import.meta.url).pathname;

// The name that a file of the site, such as core.js, has in `site`, where it
// carries its contents' hash.
export function siteName(file, site = kSite) {
    const [stem, ext] = [file.slice(0, file.lastIndexOf('.')), file.slice(file.lastIndexOf('.'))];
    const names = readdirSync(site).filter(
        (name) => name === file ||
            (name.startsWith(`${stem}.`) && name.endsWith(ext) &&
             /^[0-9a-f]+$/.test(name.slice(stem.length + 1, -ext.length))));
    if (names.length !== 1) throw new Error(`no one ${file} in ${site}: ${names}`);
    return names[0];
}

// The site made again into `out`/site by the build's own script, from the
// page's sources as `change` leaves a copy of them, and the core as built.
export function makeSite(out, change = () => {}) {
    const web = mkdtempSync(join(tmpdir(), 'quarnel-web-'));
    try {
        cpSync(join(kSources, 'web'), web, {recursive: true});
        change(web);
        const core = join(kWebBuild, 'web');
        execFileSync(process.execPath, [
            join(web, 'make-site.mjs'), out, web, join(kSources, 'desktop'),
            join(core, 'quarnel-core.js'), join(core, 'quarnel-core.wasm'),
            join(core, 'quarnel-core-one-file.js')
        ]);
    } finally {
        rmSync(web, {recursive: true, force: true});
    }
    return join(out, 'site');
}

// The listing that the native MakeListing makes of a message, with each line
// break as CR LF, as both front ends pass it.
export function nativeListing(message, width) {
    const input = Buffer.from(message.replace(/\r\n|\r|\n/g, '\r\n'), 'utf16le');
    const program = process.env.QUARNEL_LISTING_OF ?? join(kWebBuild, 'host/tests/web/listing_of');
    return execFileSync(program, [String(width)], {
               input,
               maxBuffer: 1 << 30,
           })
        .toString('latin1');
}

export async function allowClipboard(browser, url) {
    await browser.defaultBrowserContext().overridePermissions(
        new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

// Opens the page and waits until it shows, which is when it works.
export async function openPage(browser, url) {
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.goto(url);
    await page.waitForSelector('#frmQuarnel:not([hidden])');
    return page;
}

// What a page logs to the console while it loads and a moment after.
export async function consoleAtLoad(browser, url) {
    if (browser.consoleAtLoad) return browser.consoleAtLoad(url);
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (message) => logged.push(`${message.type()}: ${message.text()}`));
    await page.goto(url);
    await page.waitForSelector('#frmQuarnel:not([hidden])');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.close();
    return logged;
}

export async function withKeys(page, modifiers, key) {
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

// Where the focus and the selection are as the next frame shows them: WebKit
// moves a selection in a task after the keys that reached the box.
export const state = (page) => page.evaluate(async () => {
    await new Promise(requestAnimationFrame);
    const active = document.activeElement;
    return {
        focus: active.id,
        start: active.selectionStart,
        end: active.selectionEnd,
        message: document.getElementById('txtMsg').value,
    };
});

// The clipboard, as the page's own clipboard API has it or, in WebKit, as the
// X server has it, out of process: WebKit's own readText() loses the CR.
export const readClipboard = (page) =>
    page.readClipboard?.() ?? page.evaluate(() => navigator.clipboard.readText());
export const writeClipboard = (page, text) => page.writeClipboard?.(text) ??
    page.evaluate((text) => navigator.clipboard.writeText(text), text);

// Puts text in the focused box as a paste from the clipboard, or where the
// browser has no clipboard to reach (WPE WebKit, headless) as the text an
// input gives.
export async function paste(page, text) {
    if (page.noClipboard) {
        await page.evaluate((text) => document.execCommand('insertText', false, text), text);
        return;
    }
    await writeClipboard(page, text);
    await withKeys(page, ['Control'], 'KeyV');
}

// Clicks at each point in turn, as fast as a hand can: in WebKit in one
// chain of actions, with no round trip between them.
export async function clickInTurn(page, points) {
    if (page.clickInTurn) return page.clickInTurn(points);
    for (const [x, y] of points) await page.mouse.click(x, y);
}

// Waits, for a moment at most, until the focused box's selection ends at
// `end`: WebKit puts the caret at the start of a box that the keyboard has
// focused in a task after the focus, and the page undoes that in another.
// A person's next key comes long after both; WebDriver's, not always.
export async function selectionSettles(page, end) {
    const selected = (end) =>
        document.activeElement.selectionStart === 0 && document.activeElement.selectionEnd === end;
    for (const wait of [100, 0]) {
        await page.waitForFunction(selected, {timeout: 2000}, end).catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, wait));
    }
}

// Replaces the message, typed or pasted, and the width, typed, from the
// keyboard: focus from the keyboard selects the whole box.
export async function enterMessage(page, message, width, how = 'paste') {
    await page.focus('#txtWidth');
    await withKeys(page, ['Shift'], 'Tab');
    await selectionSettles(
        page, await page.$eval('#txtMsg', (box) => Math.min(box.value.length, 65000)));
    if (how === 'paste') {
        await paste(page, message);
    } else {
        await page.keyboard.type(message);
    }
    await page.keyboard.press('Tab');
    await withKeys(page, ['Control'], 'KeyA');
    await page.keyboard.type(String(width));
}

export async function translate(page, key = null) {
    if (key) {
        await page.focus('#cmdGo');
        await page.keyboard.press(key);
    } else {
        await page.click('#cmdGo');
    }
    await page.waitForFunction(() => document.activeElement.id === 'txtBody', {timeout: 5000});
}

// What the listing box shows, with the CR LF line ends that the box holds as LF.
export const shownListing = (page) =>
    page.$eval('#txtBody', (box) => box.value.replaceAll('\n', '\r\n'));

// Ctrl+A, Ctrl+C in the listing box, and what the clipboard then holds.
export async function copyListing(page) {
    await page.focus('#txtBody');
    await withKeys(page, ['Control'], 'KeyA');
    await withKeys(page, ['Control'], 'KeyC');
    return readClipboard(page);
}
