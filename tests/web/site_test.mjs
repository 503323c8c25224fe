// SPDX-License-Identifier: MIT
// The site in a real browser: what it asks of the network and keeps,
// offline use, its service worker and new builds, where it is served from,
// and the page as one file, opened from disk.
// Run by ctest -L web (scripts/web.sh) once for each engine, QUARNEL_BROWSER:
// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit); see helpers.mjs
// for the settings.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {pathToFileURL} from 'node:url';

import {consoleAtLoad, contextFor, edit, enterMessage, kBeforeLoad, kChromiumOnly, kEngine, kHttpCache, kLongMessage, kOneFile, kSite, kWatchesBrowser, kWebKit, makeSite, nativeListing, openPage, serveCopy, shownListing, siteName, startBrowser, translate, warnOf} from './helpers.mjs';
import {serve} from './serve.mjs';

let browser;
let server;
before(async () => ({browser, server} = await startBrowser()));
after(async () => {
    await browser?.close();
    await server?.close();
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
        const context = await contextFor(t, browser);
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
           const context = await contextFor(t, browser);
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

describe('where the site is served from', () => {
    it('asks nothing more of the network over many Translates', async (t) => {
        const own = await serveCopy(t);
        const context = await contextFor(t, browser);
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
           const context = await contextFor(t, browser);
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
           const context = await contextFor(t, browser);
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
           const context = await contextFor(t, browser);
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
           const context = await contextFor(t, browser);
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
