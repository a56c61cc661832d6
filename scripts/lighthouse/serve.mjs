// Serves a built site on a free loopback port as a common static host does: with no-cache (the
// browser asks again before it reuses a file) and gzip for a browser that takes it. Prints its
// address; ends on SIGTERM or SIGINT.
//
//   node serve.mjs build-web/site
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
if (process.argv.length !== 3) {
  console.error('usage: node serve.mjs SITE_DIR');
  process.exit(2);
}
const root = resolve(process.argv[2]);
const server = createServer(async (request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
  try {
    if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('not a file');
    const body = await readFile(file);
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && extname(file) !== '.png';
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-cache', Vary: 'Accept-Encoding',
                              ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
    response.end(gzip ? gzipSync(body) : body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
server.listen(0, '127.0.0.1', () => console.log(`http://127.0.0.1:${server.address().port}/`));
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => server.close(() => process.exit(0)));
