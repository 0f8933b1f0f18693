// SPDX-License-Identifier: GPL-3.0-or-later
// Serves a folder of static files (build-web/site) on 127.0.0.1 with node alone, for the
// browser test and for trying the page:
//
//   node tools/web/serve-site.mjs build-web/site [PORT]     (no PORT: a free one)
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.bmp': 'image/bmp',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves to { url, close() } once it listens; `port` 0 takes a free one. `headers` go with
// every file (the measurements serve a page cross-origin isolated, for a finer clock).
export function serveSite(folder, port = 0, { headers = {} } = {}) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
      return answer(response, 400);
    }
    let file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) return answer(response, 403);
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405);
    let stat;
    try {
      stat = statSync(file);
      if (stat.isDirectory()) { file = join(file, 'index.html'); stat = statSync(file); }
    } catch (e) {
      return answer(response, 404);
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      ...headers,
    });
    if (request.method === 'HEAD') return response.end();
    createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => { server.closeAllConnections?.(); server.close(() => closed()); }),
      });
    });
  });
}

function answer(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${status}\n`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve-site.mjs FOLDER [PORT]');
    process.exit(2);
  }
  try {
    const { url } = await serveSite(folder, Number(port ?? 0));
    console.log(`Serving ${resolve(folder)} at ${url}`);
  } catch (e) {
    console.error(e.code === 'EADDRINUSE' ? `Port ${port} is taken: stop what serves there, or give another port.`
      : e.message);
    process.exit(1);
  }
}
