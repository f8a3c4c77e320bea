// The site's service worker: keeps a copy of every file of the site, so
// that the pages work offline once visited. Each request goes to the
// network first, so that a new build is seen at once, and the copy answers
// when the network cannot. Only this site's own GET requests are handled.
const CACHE = 'vortenix-site-1';
const FILES = [
  'index.html',
  'page.css',
  'page.js',
  'program_page.js',
  'program_worker.js',
  'offline.js',
  'favicon.svg',
  'icon-192.png',
  'icon-512.png',
  'manifest.webmanifest',
];
for (const program of ['vortenix', 'vortenix-auto', 'vortenix-fill']) {
  for (const suffix of ['html', 'js', 'wasm', 'png']) FILES.push(`${program}.${suffix}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok && response.type === 'basic') {
          const copy = response.clone();
          const key = new URL(request.url);
          key.search = '';
          caches.open(CACHE).then((cache) => cache.put(key.href, copy));
        }
        return response;
      })
      .catch(() =>
        caches
          .match(request, { ignoreSearch: true })
          .then((cached) => cached || Response.error()),
      ),
  );
});
