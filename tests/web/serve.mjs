// SPDX-License-Identifier: MIT
// A static web server for a folder, on 127.0.0.1 and a free port, as any
// static host would serve the site. Records every request it answers. Files
// named in `held` are answered only after that many milliseconds, as over a
// slow network, or once the promise given for them resolves. With `maxAge`, every answer lets the
// browser keep it for that many seconds, as common static hosts do.
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

export async function serve(folder, held = {}, maxAge = 0) {
    const requests = [];
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        requests.push(path);
        if (typeof held[path] === 'number') {
            await new Promise((resolve) => setTimeout(resolve, held[path]));
        } else if (held[path]) {
            await held[path];
        }
        const file = join(folder, normalize(path.endsWith('/') ? `${path}index.html` : path));
        try {
            const body = await readFile(file);
            const type = kTypes[extname(file)] ?? 'application/octet-stream';
            const caching = maxAge ? {'Cache-Control': `max-age=${maxAge}`} : {};
            response.writeHead(200, {'Content-Type': type, ...caching});
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    const close = () => new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
    });
    return {url, requests, close};
}
