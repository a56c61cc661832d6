// The page's service worker: keeps the files the page loads, so that the game installs and plays
// with no network. The build writes the version, a digest of those files: a site built anew
// brings a new worker, which takes over at once and drops the files of the old one.
const VERSION = '@PWO_SITE_VERSION@';
const CACHE = `plinthwaveorchid-${VERSION}`;
const FILES = ['./', 'index.html', 'style.css', 'main.js', 'plinthwaveorchid.js',
               'plinthwaveorchid.wasm', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept files first (the address's ?clock= and replay are the page's own business), the
// network for anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
