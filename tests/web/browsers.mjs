// SPDX-License-Identifier: MIT
// Starts Debian's Chromium, or Firefox, headless, for the page's tests and
// benchmarks, or WebKit (webkit.mjs). QUARNEL_CHROMIUM and QUARNEL_FIREFOX
// name other programs.
import puppeteer from 'puppeteer-core';

import {launchWebKit} from './webkit.mjs';

// Without these Chromium keeps reaching out to Google's services, which a
// closed network refuses. Only root needs the sandbox off.
const kChromiumArgs = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'
];

export function launchChromium(options = {}) {
    const args = [...kChromiumArgs];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({
        executablePath: process.env.QUARNEL_CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args,
        ...options,
    });
}

export function launchFirefox(options = {}) {
    return puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.QUARNEL_FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        ...options,
    });
}

// chromium, firefox, webkit (WebKitGTK) or wpe (WPE WebKit).
export function launchBrowser(engine) {
    const launch = {
        chromium: launchChromium,
        firefox: launchFirefox,
        webkit: () => launchWebKit(),
        wpe: () => launchWebKit({wpe: true}),
    }[engine];
    if (!launch) throw new Error(`no browser ${engine}`);
    return launch();
}
