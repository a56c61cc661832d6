// The page's service worker: keeps the files the page loads, so that the game installs and plays
// with no network. The build writes the version, a digest of those files: a site built anew
// brings a new worker, which takes over at once and drops the files of the old one; the page then
// offers to load the new build.
const VERSION = '@PWO_SITE_VERSION@';
const CACHE = `plinthwaveorchid-${VERSION}`;
// What the page loads, kept when the worker installs; './' is the page, whatever its address.
const PAGE = ['./', 'main.js', 'plinthwaveorchid.js', 'plinthwaveorchid.wasm'];
// What only an install of the page asks for: kept once the browser has fetched it.
const INSTALL = ['manifest.webmanifest', 'plinthwaveorchid-192.png', 'plinthwaveorchid-512.png'];

// The page registers the worker once it has loaded all of PAGE, so that on a first visit the
// browser's HTTP cache holds each file just fetched: 'force-cache' takes them from there, and
// 'only-if-cached' whatever of INSTALL the browser fetched by itself, so that nothing is fetched
// twice. A new build asks the server again ('no-cache': a server that checks dates answers small
// for what did not change) and fetches anew what an install asked the old one for.
async function keep() {
  const cache = await caches.open(CACHE);
  const older = (await caches.keys()).filter((name) => name.startsWith('plinthwaveorchid-') && name !== CACHE);
  const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const page = (!older.length && windows.map((w) => w.url).find((url) => keyOf(url) === './')) || './';
  await Promise.all(PAGE.map(async (file) => {
    const response = await fetch(file === './' ? page : file, { cache: older.length ? 'no-cache' : 'force-cache' });
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    await cache.put(file, response);
  }));
  await Promise.all(INSTALL.map(async (file) => {
    const asked = await Promise.all(older.map((name) => caches.open(name).then((c) => c.match(file))));
    const response = await (asked.some(Boolean) ? fetch(file, { cache: 'no-cache' })
                                                : fetch(file, { cache: 'only-if-cached', mode: 'same-origin' }))
      .catch(() => null);
    if (response?.ok) await cache.put(file, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The name a file of the site is kept under (the page's ?clock= and replay are its own
// business), or null for what the worker does not keep.
function keyOf(address) {
  const url = new URL(address);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const file = url.pathname.slice(scope.pathname.length);
  if (file === '' || file === 'index.html') return './';
  return PAGE.includes(file) || INSTALL.includes(file) ? file : null;
}

// The kept files first, the network for anything else; a file of an install is kept once
// fetched.
self.addEventListener('fetch', (event) => {
  const key = event.request.method === 'GET' ? keyOf(event.request.url) : null;
  if (!key) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(key);
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok && INSTALL.includes(key)) await cache.put(key, response.clone());
    return response;
  }));
});
