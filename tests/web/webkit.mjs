// SPDX-License-Identifier: MIT
// WebKit, Safari's engine, for the page's tests: WebKitGTK's MiniBrowser
// through WebKitWebDriver, on the X server of the run (DISPLAY), or the older
// WPE WebKit's cog, headless, through WPEWebDriver. They speak classic
// WebDriver, which selenium-webdriver drives; this gives the tests the few
// verbs of a puppeteer browser and page that they use, so that each case is
// written once for every engine. The clipboard is the X server's, read and
// written out of process, where WebKit keeps its CR.
// QUARNEL_MINIBROWSER and QUARNEL_COG name other programs.
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import {createServer} from 'node:net';
import {Builder, Key} from 'selenium-webdriver';

const kMiniBrowser =
    process.env.QUARNEL_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const kCog = process.env.QUARNEL_COG ?? '/usr/bin/cog';

// Puppeteer's names of keys, as WebDriver sends them.
const kKeys = {
    Tab: Key.TAB,
    Enter: Key.ENTER,
    Escape: Key.ESCAPE,
    Backspace: Key.BACK_SPACE,
    Delete: Key.DELETE,
    Home: Key.HOME,
    End: Key.END,
    ArrowUp: Key.ARROW_UP,
    ArrowDown: Key.ARROW_DOWN,
    ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT,
    PageDown: Key.PAGE_DOWN,
    Shift: Key.SHIFT,
    Control: Key.CONTROL,
    '\n': Key.ENTER,
    '\t': Key.TAB,
};
const keyOf = (name) =>
    kKeys[name] ?? (/^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The drivers started and not yet ended, which end with the test run.
const running = new Set();
process.on('exit', () => {
    for (const server of running) endGroup(server);
});

// A driver and the browser it started, which outlives it otherwise.
function endGroup(server) {
    try {
        process.kill(-server.pid);
    } catch {
        // Ended already.
    }
}

const xdotool = (...args) => execFileSync('xdotool', args).toString();

// The X clipboard's text, or null while no client holds it.
function clipboardText() {
    const read = spawnSync(
        'xclip', ['-selection', 'clipboard', '-o', '-t', 'UTF8_STRING'], {maxBuffer: 1 << 30});
    return read.status === 0 ? read.stdout.toString('utf8') : null;
}

function freePort() {
    return new Promise((resolve) => {
        const server = createServer().listen(0, '127.0.0.1', () => {
            const {port} = server.address();
            server.close(() => resolve(port));
        });
    });
}

// Calls `fn`, a function's source, in the page with the script's arguments,
// and passes on what it returns, awaited there. A string that is no function
// is run as statements, as puppeteer does; the page's policy allows no eval.
function script(fn, isFunction) {
    return `const done = arguments[arguments.length - 1];
        const args = Array.prototype.slice.call(arguments, 0, -1);
        Promise.resolve().then(() => ${
        isFunction ? `(${fn}).apply(null, args)` : `{ ${fn}\n}`}).then(
            (value) => done(value === undefined ? {undefined: true} : {value}),
            (error) => done({error: String(error && error.stack || error)}));`;
}

class Keyboard {
    constructor(page) {
        this.page = page;
    }
    async down(name) {
        await this.page.untilSeen(
            'keydown', () => this.page.keyActions((a) => a.keyDown(keyOf(name))));
    }
    async up(name) {
        await this.page.untilSeen('keyup', () => this.page.keyActions((a) => a.keyUp(keyOf(name))));
    }
    async press(name) {
        await this.page.untilSeen(
            'keyup', () => this.page.keyActions((a) => a.keyDown(keyOf(name)).keyUp(keyOf(name))));
    }
    async type(text, {delay = 0} = {}) {
        for (const char of text) {
            await this.press(char);
            if (delay) await sleep(delay);
        }
    }
}

class Mouse {
    constructor(page) {
        this.page = page;
    }
    async click(x, y) {
        await this.page.untilSeen(
            'mouseup',
            () => this.page.actions(
                (a) => a.move({x: Math.round(x), y: Math.round(y), origin: 'viewport'})
                           .press()
                           .release()));
    }
}

export class Page {
    constructor(browser, handle) {
        this.browser = browser;
        this.handle = handle;
        this.errors = [];
        this.keyboard = new Keyboard(this);
        this.mouse = new Mouse(this);
    }
    async driver() {
        await this.browser.switchTo(this.handle);
        return this.browser.driver;
    }
    async actions(build) {
        const driver = await this.driver();
        await build(driver.actions({async: true})).perform();
    }
    // Keys go to the page's window whether or not it has the focus, which
    // a window that another took it from gets back first, as a person's
    // keys reach only the window they see.
    async keyActions(build) {
        const driver = await this.driver();
        if (!(await driver.executeScript('return document.hasFocus()'))) {
            await this.browser.activate(this.handle);
        }
        await build(driver.actions({async: true})).perform();
    }
    // WebKitGTK hands the page the input that WebDriver sends in tasks of
    // its own, at times after the command has returned: a click on Translate
    // could reach the page after the test's next step. So each key and click
    // waits, for a moment at most, until the page has seen its last event (a
    // key that takes the focus out of the page never reaches it).
    async untilSeen(type, send) {
        const seen = async () => (await this.driver())
                                     .executeScript(
                                         `const seen = window.quarnelTestSeen ??= (() => {
                const counts = {keydown: 0, keyup: 0, mouseup: 0};
                for (const type of Object.keys(counts))
                    addEventListener(type, () => ++counts[type], true);
                return counts;
            })();
            return seen[arguments[0]];`,
                                         type);
        const before = await seen();
        await send();
        for (let tries = 0; tries < 50 && (await seen()) <= before; ++tries) await sleep(20);
    }
    async goto(url) {
        await (await this.driver()).get(url);
        await this.inputArrives();
    }
    async reload() {
        await (await this.driver()).navigate().refresh();
        await this.inputArrives();
    }
    // On a busy machine, WebKitGTK drops the first keys and clicks sent to a
    // page that has just loaded, before they reach any of its listeners:
    // Shift, which the page takes for no act of the user's, is pressed, and
    // the pointer moved, which the page does not heed either, until the page
    // has seen both.
    async inputArrives() {
        const driver = await this.driver();
        await driver.executeScript(`window.quarnelTestInput = {keys: false, pointer: false};
            addEventListener('keydown', () => { window.quarnelTestInput.keys = true; },
                             {capture: true, once: true});
            addEventListener('mousemove', () => { window.quarnelTestInput.pointer = true; },
                             {capture: true, once: true});`);
        for (let tries = 0; tries < 100; ++tries) {
            const seen = await driver.executeScript('return window.quarnelTestInput');
            if (seen.keys && seen.pointer) return;
            if (!seen.keys) await this.keyActions((a) => a.keyDown(Key.SHIFT).keyUp(Key.SHIFT));
            if (!seen.pointer) {
                await this.actions((a) => a.move({x: 1 + (tries % 2), y: 1, origin: 'viewport'}));
            }
            await sleep(20);
        }
        throw new Error('WebKit delivers no input to the page');
    }
    async evaluate(fn, ...args) {
        return this.call(typeof fn === 'string' ? fn : String(fn), typeof fn !== 'string', args);
    }
    async call(source, isFunction, args) {
        const driver = await this.driver();
        const result = await driver.executeAsyncScript(script(source, isFunction), ...args);
        if (result.error !== undefined) throw new Error(`in the page: ${result.error}`);
        return result.undefined ? undefined : result.value;
    }
    $eval(selector, fn, ...args) {
        return this.call(
            `(selector, ...args) => {
                const element = document.querySelector(selector);
                if (!element) throw new Error('no ' + selector);
                return (${fn})(element, ...args);
            }`,
            true, [selector, ...args]);
    }
    $$eval(selector, fn, ...args) {
        return this.call(
            `(selector, ...args) => (${fn})([...document.querySelectorAll(selector)], ...args)`,
            true, [selector, ...args]);
    }
    // Polls in the page, every frame, until `fn` gives something true.
    async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
        const found = await this.call(
            `(timeout, ...args) => new Promise((resolve) => {
                const end = performance.now() + timeout;
                const poll = () => {
                    const value = (${fn})(...args);
                    if (value) return resolve(value);
                    if (performance.now() > end) return resolve(null);
                    setTimeout(poll, 16);
                };
                poll();
            })`,
            true, [timeout, ...args]);
        if (found === null) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
        return found;
    }
    waitForSelector(selector, options = {}) {
        return this.waitForFunction(
            (selector) => document.querySelector(selector) !== null, options, selector);
    }
    async $(selector) {
        const page = this;
        const found =
            await this.evaluate((selector) => !!document.querySelector(selector), selector);
        if (!found) return null;
        return {
            boundingBox: () => page.$eval(
                selector,
                (element) => {
                    const {x, y, width, height} = element.getBoundingClientRect();
                    return {x, y, width, height};
                }),
        };
    }
    async focus(selector) {
        await this.$eval(selector, (element) => element.focus());
    }
    async click(selector) {
        const box = await (await this.$(selector)).boundingBox();
        await this.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    }
    async bringToFront() {
        await this.driver();
        await this.browser.activate(this.handle);
    }
    on() {
        // WebDriver classic tells of no requests, console messages or dialogs.
    }
    async readClipboard() {
        return this.browser.readClipboard();
    }
    async writeClipboard(text) {
        await this.browser.writeClipboard(text);
    }
    // Once the window manager has given the focus to another window, so that
    // it takes it from no later page.
    async close() {
        const driver = await this.driver();
        await driver.close();
        this.browser.current = null;
        const closed = this.browser.windows.get(this.handle);
        for (let tries = 0; tries < 40; ++tries) {
            const active = spawnSync('xdotool', ['getactivewindow']).stdout.toString().trim();
            if (active && Number(active) !== Number(closed)) break;
            await sleep(50);
        }
    }
}

class Browser {
    constructor(driver, server, home, {wpe, args}) {
        this.driver = driver;
        this.server = server;
        this.home = home;
        this.wpe = wpe;
        this.args = args;
        this.current = home;
        // The X window of each page's handle.
        this.windows = new Map();
        this.made = 0;
    }
    async switchTo(handle) {
        if (this.current === handle) return;
        await this.driver.switchTo().window(handle);
        this.current = handle;
    }
    // WebDriver's switch leaves the X focus where it was: the window manager
    // gives it to the page's window, as to a new page's, and WebKit knows it
    // before the next key.
    async activate(handle) {
        if (!this.windows.has(handle)) return;
        xdotool('windowactivate', '--sync', this.windows.get(handle));
        for (let tries = 0; tries < 100; ++tries) {
            if (await this.driver.executeScript('return document.hasFocus()')) return;
            await sleep(50);
        }
    }
    // A page of its own, a window beside the first, which stays blank, so that
    // closing a page never ends the browser.
    async newPage() {
        // Cog ends its session once a second window closes: there each page
        // has a browser of its own.
        if (this.wpe) {
            const own = await launchWebKit({wpe: true});
            const page = new Page(own, own.home);
            page.close = () => own.close();
            page.noClipboard = true;
            return page;
        }
        // WebDriver makes a window from one that is open; switching to the
        // first window, blank, may raise it over the new one.
        if (this.current === null) await this.switchTo(this.home);
        await this.driver.switchTo().newWindow('window');
        this.current = await this.driver.getWindowHandle();
        // The window, found by a title of its own.
        const title = `quarnel-test-window-${++this.made}`;
        await this.driver.get(`data:text/html,<title>${title}</title>`);
        let made;
        for (let tries = 0; !made && tries < 100; ++tries) {
            [made] = spawnSync('xdotool', ['search', '--name', title])
                         .stdout.toString()
                         .split('\n')
                         .filter(Boolean);
            if (!made) await sleep(50);
        }
        this.windows.set(this.current, made);
        // Keys sent before WebKit knows its window has the focus are lost, and
        // the page has no focus to move.
        await this.activate(this.current);
        return new Page(this, this.current);
    }
    // A browser of its own, with a fresh profile: nothing kept of another's
    // visits, service workers among them.
    createBrowserContext() {
        return launchWebKit({wpe: this.wpe, args: this.args});
    }
    // What the page logs to the console as it loads, as MiniBrowser prints
    // it (to its standard error) when no WebDriver drives it.
    consoleAtLoad(url, ms = 3000) {
        return new Promise((resolve) => {
            const browser =
                spawn(kMiniBrowser, ['--enable-write-console-messages-to-stdout=true', url]);
            let logged = '';
            for (const stream of [browser.stdout, browser.stderr]) {
                stream.on('data', (data) => {
                    logged += data;
                });
            }
            setTimeout(() => browser.kill(), ms);
            browser.on(
                'exit',
                () => resolve(logged.split('\n').filter((line) => line.startsWith('CONSOLE'))));
        });
    }
    // WebKitGTK takes the X clipboard a moment after a copy, from its main
    // loop: until then there is nothing to read, and xclip fails. It takes
    // none for an empty text.
    async readClipboard() {
        for (let tries = 0; tries < 40; ++tries) {
            const read = clipboardText();
            if (read !== null) return read;
            await sleep(50);
        }
        return '';
    }
    // xclip serves the text from the background until another client takes
    // the clipboard. It takes the clipboard from there too, once it runs: on a
    // busy machine, after the command has returned, so the text is read back
    // before a paste may count on it.
    async writeClipboard(text) {
        execFileSync('xclip', ['-selection', 'clipboard', '-i'], {
            input: text,
            stdio: ['pipe', 'ignore', 'ignore'],
        });
        for (let tries = 0; tries < 100; ++tries) {
            if (clipboardText() === text) return;
            await sleep(50);
        }
        throw new Error('xclip did not take the clipboard');
    }
    async close() {
        try {
            await this.driver.quit();
        } finally {
            endGroup(this.server);
        }
    }
}

// Starts the driver on a port of its own, and through it a browser, with
// `args` for MiniBrowser, such as --dark-mode.
export async function launchWebKit({wpe = false, args = []} = {}) {
    const port = await freePort();
    const server = spawn(wpe ? 'WPEWebDriver' : 'WebKitWebDriver', [`--port=${port}`], {
        stdio: 'ignore',
        detached: true,
    });
    // A browser a failed test leaves open keeps no test run from ending.
    server.unref();
    running.add(server);
    server.on('exit', () => running.delete(server));
    const capabilities = wpe ?
        {
            browserName: 'cog',
            'wpe:browserOptions': {binary: kCog, args: ['--automation', '--platform=headless']}
        } :
        {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation', ...args]}
        };
    let driver;
    for (let tries = 0; !driver; ++tries) {
        try {
            driver = await new Builder()
                         .usingServer(`http://127.0.0.1:${port}`)
                         .withCapabilities(capabilities)
                         .build();
        } catch (error) {
            // The driver takes a moment to listen.
            if (tries > 50 || !String(error).includes('ECONNREFUSED')) {
                server.kill();
                throw error;
            }
            await sleep(100);
        }
    }
    await driver.manage().setTimeouts({script: 600000, pageLoad: 60000});
    const browser = new Browser(driver, server, await driver.getWindowHandle(), {wpe, args});
    return browser;
}
