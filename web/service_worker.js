// Keeps the page working offline once it has been served: the page's own
// files are cached when the worker installs, and each request for one of
// them goes to the network first (so a new page is taken as soon as it is
// there) and to the cache when the network fails. Nothing else passes
// through the cache: the user's files are never fetched, only read in
// place, and no other request is answered from it.
'use strict';

const CacheName = 'd88extract-page';
// The folder's files as src/page/CMakeLists.txt copies them, but README.txt.
const PageFiles = ['./', 'index.html', 'style.css', 'protocol.js', 'texts.js',
  'data_texts.js', 'render.js', 'summary.js', 'disks.js', 'saving.js',
  'merge.js', 'parts.js', 'requests.js', 'picture.js', 'app.js', 'worker.js',
  'worker_input.js', 'worker_requests.js', 'worker_fs.js', 'fs_view.js',
  'fs_view.css', 'fs_texts.js', 'd88extract.js', 'd88extract.wasm',
  'manifest.webmanifest', 'icon.svg'];
const pageUrls = new Set(PageFiles.map((f) => new URL(f, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName)
      .then((cache) => cache.addAll(PageFiles))
      .then(() => self.skipWaiting()));
});

// The page that registered the worker is served by it without a reload.
self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';  // ?lang= asks for the same page
  if (request.method !== 'GET' || !pageUrls.has(url.href)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(url.href, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(url.href);
      if (kept) return kept;
      throw error;
    }
  })());
});
