// SPDX-License-Identifier: MIT
// Takes the screenshot of the web page for the README: types a message,
// presses Translate and shows the listing. Usage, after scripts/web.sh:
// node scripts/screenshot-web.mjs [OUT.png, default docs/web.png]
import {launchChromium} from '../tests/web/browsers.mjs';
import {kSite} from '../tests/web/helpers.mjs';
import {serve} from '../tests/web/serve.mjs';

const server = await serve(kSite);
const browser = await launchChromium();
try {
    const page = await browser.newPage();
    await page.setViewport({width: 1040, height: 470});
    await page.goto(server.url);
    await page.keyboard.type('Hello\nLDraw 2026');
    await page.click('#cmdGo');
    await page.waitForFunction(() => document.activeElement.id === 'txtBody');
    await page.screenshot({path: process.argv[2] ?? 'docs/web.png'});
} finally {
    await browser.close();
    await server.close();
}
