// Serves the last in-browser game preview from Cache Storage under "<editor folder>/game-preview/".
// The editor fills the cache before it opens the preview page.
const CACHE_NAME = 'game-preview-active';
// Derived from the worker's own address so previews work when the editor lives under a sub-path.
const PREVIEW_PREFIX = new URL('.', self.location.href).pathname + 'game-preview/';

self.addEventListener('install', () => {
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const path = new URL(event.request.url).pathname;
  if (!path.startsWith(PREVIEW_PREFIX)) return;
  const key = path.slice(PREVIEW_PREFIX.length) || 'index.html';
  event.respondWith(
    caches
      .open(CACHE_NAME)
      .then((cache) => cache.match(key))
      .then(
        (cached) =>
          cached ??
          new Response('Game preview file not found: ' + key, {
            status: 404,
            headers: { 'Content-Type': 'text/plain' },
          }),
      ),
  );
});
