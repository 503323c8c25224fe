// SPDX-License-Identifier: MIT
// Makes the two forms of the page from its sources and the compiled core:
//   site/         the page as a folder for any static web server, with its
//                 manifest, icons and service worker;
//   quarnel.html  the same page as one file that works from disk: its style,
//                 scripts and module inside, and a policy that allows exactly
//                 those (the module is read from a data: address).
// Usage: node make-site.mjs OUT WEB_DIR DESKTOP_DIR CORE_JS CORE_WASM CORE_ONE_FILE_JS
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {basename, join} from 'node:path';

const [out, web, desktop, coreJs, coreWasm, coreOneFileJs] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
const sha256 = (data) => createHash('sha256').update(data).digest('base64');

function replaceOnce(text, from, to) {
    if (!text.includes(from)) throw new Error(`make-site.mjs: no ${from} to replace`);
    return text.replace(from, () => to);
}

// The site's files, by their paths in it, and where each comes from.
function siteFiles() {
    const fromWeb = [
        'index.html', 'quarnel.css', 'main.js', 'page.js', 'layout.js', 'worker.js', 'core.js',
        'manifest.webmanifest'
    ];
    const icons = ['192.png', '512.png', 'maskable-512.png'];
    return {
        ...Object.fromEntries(fromWeb.map((file) => [file, join(web, file)])),
        'quarnel-core.js': coreJs,
        'quarnel-core.wasm': coreWasm,
        'icons/quarnel.svg': join(desktop, 'quarnel.svg'),
        ...Object.fromEntries(icons.map((icon) => [`icons/${icon}`, join(desktop, 'icons', icon)])),
    };
}

function makeSite() {
    const site = join(out, 'site');
    rmSync(site, {recursive: true, force: true});
    mkdirSync(join(site, 'icons'), {recursive: true});
    const files = siteFiles();
    const version = createHash('sha256');
    for (const [file, source] of Object.entries(files)) {
        copyFileSync(source, join(site, file));
        version.update(readFileSync(source));
    }
    let worker =
        replaceOnce(read(join(web, 'sw.js')), 'VERSION', version.digest('hex').slice(0, 16));
    worker = replaceOnce(worker, '[/* FILES */]', JSON.stringify(['./', ...Object.keys(files)]));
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

// The page's script, with its worker inside it as the text of a module that
// the page makes a worker of.
function pageScript() {
    const worker = bundle([coreOneFileJs, ...['core.js', 'worker.js'].map((f) => join(web, f))]);
    const page = bundle([
        coreOneFileJs, ...['core.js', 'layout.js', 'page.js', 'main.js'].map((f) => join(web, f))
    ]);
    return replaceOnce(
        page, `new URL('./worker.js', import.meta.url)`,
        `URL.createObjectURL(new Blob([${JSON.stringify(worker)}], {type: 'text/javascript'}))`);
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
