// SPDX-License-Identifier: MIT
// Makes the two forms of the page from its sources and the compiled core:
//   site/         the page as a folder for any static web server, with its
//                 manifest, icons and service worker;
//   quarnel.html  the same page as one file that works from disk: its style,
//                 scripts and module inside, and a policy that allows exactly
//                 those (the module is read from a data: address).
// Usage: node make-site.mjs OUT WEB_DIR DESKTOP_DIR CORE_JS CORE_WASM CORE_ONE_FILE_JS
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {basename, join} from 'node:path';

const [out, web, desktop, coreJs, coreWasm, coreOneFileJs] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
const sha256 = (data) => createHash('sha256').update(data).digest('base64');

function replaceOnce(text, from, to) {
    if (!text.includes(from)) throw new Error(`make-site.mjs: no ${from} to replace`);
    return text.replace(from, () => to);
}

// The site's files, by their paths in it, and where each comes from. The
// scripts, the style and the module carry a hash of their contents in their
// names, so that an open page goes on loading its own build's files whatever
// the server holds later, and a new build is never mixed with an old one.
// Each of them names only those before it.
function siteFiles() {
    const fromWeb = [
        'core.js', 'worker.js', 'layout.js', 'msg_bad_width.js', 'frm_display.js', 'frm_quarnel.js',
        'quarnel.css', 'main.js'
    ];
    const icons = ['192.png', '512.png', 'maskable-512.png'];
    return {
        hashed: {
            'quarnel-core.wasm': coreWasm,
            'quarnel-core.js': coreJs,
            ...Object.fromEntries(fromWeb.map((file) => [file, join(web, file)])),
        },
        kept: {
            'index.html': join(web, 'index.html'),
            'manifest.webmanifest': join(web, 'manifest.webmanifest'),
            'icons/quarnel.svg': join(desktop, 'quarnel.svg'),
            ...Object.fromEntries(
                icons.map((icon) => [`icons/${icon}`, join(desktop, 'icons', icon)])),
        },
    };
}

// `text` with every quoted mention of a file, as 'core.js', "./core.js" or
// "quarnel-core.wasm", turned to the file's hashed name.
function renamed(text, names) {
    for (const [name, hashed] of Object.entries(names)) {
        const quoted = new RegExp(`(['"])(\\./)?${name.replaceAll('.', '\\.')}\\1`, 'g');
        text = text.replace(quoted, (_, quote, dot = '') => `${quote}${dot}${hashed}${quote}`);
    }
    return text;
}

function makeSite() {
    const site = join(out, 'site');
    rmSync(site, {recursive: true, force: true});
    mkdirSync(join(site, 'icons'), {recursive: true});
    const {hashed, kept} = siteFiles();
    const names = {};
    const made = {};
    for (const [file, source] of Object.entries(hashed)) {
        const data = file.endsWith('.wasm') ? readFileSync(source) :
                                              Buffer.from(renamed(read(source), names));
        const hash = createHash('sha256').update(data).digest('hex').slice(0, 12);
        names[file] = file.replace(/\.[a-z]+$/, (ext) => `.${hash}${ext}`);
        made[names[file]] = data;
    }
    for (const [file, source] of Object.entries(kept)) {
        made[file] = file.endsWith('.html') ? Buffer.from(renamed(read(source), names)) :
                                              readFileSync(source);
    }
    // The build, named after every file; the page carries it too, so that it
    // can tell its own build from a newer one.
    const everything = createHash('sha256');
    for (const [file, data] of Object.entries(made)) everything.update(file).update(data);
    const build = everything.digest('hex').slice(0, 16);
    made['index.html'] = Buffer.from(replaceOnce(
        made['index.html'].toString(), 'name="quarnel-build" content=""',
        `name="quarnel-build" content="${build}"`));
    for (const [file, data] of Object.entries(made)) writeFileSync(join(site, file), data);
    let worker = replaceOnce(read(join(web, 'sw.js')), 'BUILD', build);
    const hashedNames = Object.values(names);
    const keptNames = Object.keys(made).filter((file) => !hashedNames.includes(file));
    worker = replaceOnce(worker, '[/* HASHED */]', JSON.stringify(hashedNames));
    worker = replaceOnce(worker, '[/* KEPT */]', JSON.stringify(['./', ...keptNames]));
    writeFileSync(join(site, 'sw.js'), worker);
}

// Modules as one script, in the order they import each other: each loses its
// imports of the others and the word export.
function bundle(files) {
    return files.map((file) => read(file))
        .map(
            (text) => text.replace(/^import .* from '\.\/[^']+';\n/gm, '')
                          .replace(/^export default \w+;\s*$/gm, '')
                          .replace(/^export (?=(async )?function |const |class )/gm, ''))
        .join('\n');
}

// The page's script, with its worker inside it as the text of a classic
// script that the page makes a worker of: Chromium starts no module worker
// from a blob under file://.
function pageScript() {
    const worker = bundle([coreOneFileJs, ...['core.js', 'worker.js'].map((f) => join(web, f))]);
    const page = bundle([
        coreOneFileJs,
        ...['core.js', 'layout.js', 'msg_bad_width.js', 'frm_display.js', 'frm_quarnel.js',
            'main.js']
            .map((f) => join(web, f))
    ]);
    const blob = `new Blob([${JSON.stringify(worker)}], {type: 'text/javascript'})`;
    const classic = replaceOnce(page, `kWorkerType = 'module'`, `kWorkerType = 'classic'`);
    return replaceOnce(
        classic, `new URL('./worker.js', import.meta.url)`, `URL.createObjectURL(${blob})`);
}

function makeOneFile() {
    const style = read(join(web, 'quarnel.css'));
    const script = pageScript();
    for (const [text, tag] of [[style, '</style'], [script, '</script']]) {
        if (text.toLowerCase().includes(tag)) throw new Error(`make-site.mjs: ${tag} inside`);
    }
    const icon = readFileSync(join(desktop, 'quarnel.svg')).toString('base64');
    const policy =
        `default-src 'none'; script-src 'sha256-${sha256(script)}' 'wasm-unsafe-eval'; ` +
        `style-src 'sha256-${
            sha256(style)}'; img-src data:; connect-src data:; worker-src blob:; ` +
        `base-uri 'none'; form-action 'none'`;
    let page = read(join(web, 'index.html'));
    const sitePolicy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/);
    if (!sitePolicy) throw new Error('make-site.mjs: index.html sets no Content-Security-Policy');
    page = replaceOnce(page, sitePolicy[1], policy);
    page =
        replaceOnce(page, 'href="icons/quarnel.svg"', `href="data:image/svg+xml;base64,${icon}"`);
    page = page.replace(
        /^<link rel="(apple-touch-icon|manifest|modulepreload|preload)"[^>]*>\n/gm, '');
    page = replaceOnce(page, '<meta name="quarnel-build" content="">\n', '');
    page =
        replaceOnce(page, '<link rel="stylesheet" href="quarnel.css">', `<style>${style}</style>`);
    page = replaceOnce(
        page, '<script type="module" src="main.js"></script>',
        `<script type="module">${script}</script>`);
    writeFileSync(join(out, 'quarnel.html'), page);
}

makeSite();
makeOneFile();
console.log(`made ${join(out, 'site')}/ and ${join(out, 'quarnel.html')} (${basename(coreWasm)})`);
