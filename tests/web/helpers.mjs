// SPDX-License-Identifier: MIT
// What the page's tests do as a user does: type and paste, press keys, click,
// and copy, in a real browser. QUARNEL_WEB_BUILD names the web build's folder
// (site/ and quarnel.html; build-web unless set), QUARNEL_LISTING_OF the native
// listing program (as scripts/web.sh builds it unless set).
import {execFileSync} from 'node:child_process';
import {copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {launchBrowser} from './browsers.mjs';
import {serve} from './serve.mjs';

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

const kListingOf = () =>
    process.env.QUARNEL_LISTING_OF ?? join(kWebBuild, 'host/tests/web/listing_of');

// The listing that the native MakeListing makes of a message, with each line
// break as CR LF, as both front ends pass it.
export function nativeListing(message, width) {
    const input = Buffer.from(message.replace(/\r\n|\r|\n/g, '\r\n'), 'utf16le');
    return execFileSync(kListingOf(), [String(width)], {
               input,
               maxBuffer: 1 << 30,
           })
        .toString('latin1');
}

// The width that the native ParseWidth makes of a text, or null where it does
// not convert.
export function nativeWidth(text) {
    try {
        return Number(
            execFileSync(kListingOf(), ['--width'], {input: Buffer.from(text, 'utf16le')}));
    } catch {
        return null;
    }
}

// A copy of the site, in `root`/site, whose page holds what its layout
// workers answer until releaseLayout lets it through (hold.js).
export function heldSite(root) {
    const site = join(root, 'site');
    cpSync(kSite, site, {recursive: true});
    copyFileSync(new URL('hold.js', import.meta.url), join(site, 'hold.js'));
    const page = join(site, 'index.html');
    writeFileSync(
        page,
        readFileSync(page, 'utf8')
            .replace(
                '<script type="module"', '<script src="hold.js"></script>\n<script type="module"'));
    return site;
}

// A promise that stays pending until `open` is called, or the test `t` ends:
// for serve's `held`, a file that comes when the test says.
export function gate(t) {
    let open;
    const shut = new Promise((resolve) => {
        open = resolve;
    });
    t.after(() => open());
    return {shut, open};
}

// A copy of the site from heldSite, served until the test `t` ends.
export async function serveHeld(t) {
    const root = mkdtempSync(join(tmpdir(), 'quarnel-held-'));
    const served = await serve(heldSite(root));
    t.after(async () => {
        await served.close();
        rmSync(root, {recursive: true, force: true});
    });
    return served;
}

// Lets the layout of a page from heldSite finish: waits until every layout
// asked for has been answered, lets the answers through, and waits until
// the page has taken them in, which takes it a task and a frame.
export async function releaseLayout(page) {
    await page.waitForFunction(() => window.quarnelLayout.settled(), {timeout: 120000});
    await page.evaluate(async () => {
        window.quarnelLayout.release();
        for (let i = 0; i < 2; ++i) await new Promise((resolve) => setTimeout(resolve));
        await new Promise(requestAnimationFrame);
    });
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

export const kPrompt = '<Enter message here>';
export const kHelp =
    'Enter a whole number of LDraw units from -2147483648 to 2147483647, such as 640.';

export const kEngine = process.env.QUARNEL_BROWSER ?? 'chromium';
export const kFirefox = kEngine === 'firefox';
// WebKitGTK, or with wpe the older WPE WebKit, through classic WebDriver.
export const kWebKit = kEngine === 'webkit' || kEngine === 'wpe';
const kAxe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds wrong with the page as it is now.
export async function axeViolations(page) {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(kAxe);
    const {violations} = await page.evaluate(() => window.axe.run(document));
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// A message of 50,000 letter lines, more than the listing box holds.
export const kLongMessage = 'LDRAW '.repeat(10000);

// A fresh page showing the listing of the long message.
export async function withLongListing(browser, server) {
    const page = await openPage(browser, server.url);
    await paste(page, kLongMessage);
    await translate(page);
    return page;
}

// A copy of the site in a folder of the test's own, at `path` inside it, for
// the test to change; served until the test `t` ends, passed or not.
export async function serveCopy(t, path = '', change = () => {}, held = {}) {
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
export function edit(folder, file, from, to) {
    const path = join(folder, file);
    const text = readFileSync(path, 'utf8');
    if (!text.match(from)) throw new Error(`no ${from} in ${file}`);
    writeFileSync(path, text.replace(from, to));
}

// A browser context of the test's own, closed when the test ends.
export async function contextFor(t, browser) {
    const context = await browser.createBrowserContext();
    t.after(() => context.close());
    return context;
}
// For the tests that ask Chrome's DevTools protocol.
export const kChromiumOnly = {
    skip: kEngine !== 'chromium' && 'needs Chrome\'s DevTools protocol'
};
// For the tests that watch what the browser asks of the network or logs,
// which classic WebDriver does not tell.
export const kWatchesBrowser = {
    skip: kWebKit && 'classic WebDriver tells of no request or console message'
};
// For the tests that need the browser's HTTP cache.
export const kHttpCache = {
    skip: kWebKit && 'a WebDriver session of WebKit is ephemeral, with no HTTP cache'
};
// For the tests that tap.
export const kTouch = {
    skip: kWebKit && 'WebKit\'s WebDriver sends touch as mouse events'
};
// For the tests that change the page's world before its own scripts run.
export const kBeforeLoad = {
    skip: kWebKit && 'classic WebDriver runs no script before the page\'s own'
};

// Opens the warning for the width text, typed over the width.
export async function warnOf(page, width) {
    await page.focus('#txtWidth');
    await withKeys(page, ['Control'], 'KeyA');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(width);
    await page.click('#cmdGo');
    await page.waitForSelector('#msgBadWidth:not([hidden])');
    return page.$eval('#lblBadWidth', (text) => text.textContent);
}

// The site served on 127.0.0.1, and the browser of the run, for a file of
// tests; closed by its `after`.
export async function startBrowser() {
    const server = await serve(kSite);
    const browser = await launchBrowser(kEngine);
    if (kEngine === 'chromium') await allowClipboard(browser, server.url);
    return {browser, server};
}
