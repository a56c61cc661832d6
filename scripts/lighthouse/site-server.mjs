// A built site served on a free loopback port as a common static host serves it: with no-cache
// (the browser asks again before it reuses a file) and gzip for a browser that takes it.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Resolves to { url, moved, close }: moved lists [path, bytes sent] for each file served.
export async function serveSite(dir) {
  const root = resolve(dir);
  const moved = [];
  const server = createServer(async (request, response) => {
    try {
      const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
      const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
      if (!file.startsWith(`${root}/`) || !(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && extname(file) !== '.png';
      const sent = gzip ? gzipSync(body) : body;
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-cache', Vary: 'Accept-Encoding',
                                ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
      response.end(sent);
      moved.push([path, sent.length]);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    moved,
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  };
}
