// The page's offline copy: this build's files in a cache named after the build. A new build is a
// new worker with a new cache; it takes over once the old game is closed, and drops the old cache.
const BUILD = '@BUILD@';
const CACHE = `nasma-${BUILD}`;
const FILES = ['./', 'nasma.html', 'nasma.js', 'nasma.wasm', 'nasma.data', 'manifest.webmanifest',
  'icon.svg', 'icon-192.png', 'icon-256.png', 'icon-512.png'];
// Served from the cache when asked for by the page; the page's own address is not among them: the
// game asks it for the network time, and an old answer would be an old time.
const RESOURCES = new Set(FILES.filter((f) => !f.endsWith('.html') && f !== './')
  .map((f) => new URL(f, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('nasma-') && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  if (req.mode === 'navigate') {
    // The page whatever its options (?arg=...), this build's copy; the network for any other page.
    const path = url.pathname.replace(/.*\//, '');
    if (path !== '' && path !== 'nasma.html' && path !== 'index.html') return;
    event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(path === 'nasma.html' ? 'nasma.html' : './').then((hit) => hit || fetch(req))));
    return;
  }
  url.search = '';
  if (!RESOURCES.has(url.href)) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(url.href).then((hit) => hit || fetch(req))));
});
