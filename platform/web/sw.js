// sw.js - the page's service worker: it keeps one build of the page (the
// page, its script, the WebAssembly, the data and the app's manifest and
// icons) in a cache named after that build, so the game starts with no
// network.  The build writes the list of files with the SHA-256 of each
// (platform/web/site.cmake); a new build is a new list, which the browser
// takes as a new worker at the next load.  The new worker fills a cache of
// its own and only takes over once every file is there and is the one the
// list names, so old and new files never mix; then the old cache goes.
'use strict';

var FILES = @ZEP_WEB_FILES@; // each file of this build, relative to the page, with its SHA-256
var CACHE = 'zep-@ZEP_WEB_VERSION@';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return (b + 0x100).toString(16).slice(1); }).join('');
}

// The file of this build: from the browser's HTTP cache when that has it,
// from the server when not.  Anything else (another build's file, a
// server half way through an update) fails the install, and the worker
// already there goes on.
async function fetchChecked(path) {
  for (var mode of ['default', 'reload']) {
    var response = await fetch(path, { cache: mode });
    if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
    var body = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) === FILES[path]) return response;
  }
  throw new Error(path + ' is not the file of this build');
}

self.addEventListener('install', function (event) {
  event.waitUntil((async function () {
    try {
      var got = await Promise.all(Object.keys(FILES).map(async function (path) {
        return [path, await fetchChecked(path)];
      }));
      var cache = await caches.open(CACHE);
      await Promise.all(got.map(function (g) { return cache.put(g[0], g[1]); }));
    } catch (err) {
      await caches.delete(CACHE);
      throw err;
    }
    // A page already running has every file it needs in memory.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', function (event) {
  event.waitUntil((async function () {
    for (var name of await caches.keys())
      if (name.indexOf('zep-') === 0 && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The build's files come from the cache; the page's address (the folder,
// index.html, with any query) is index.html.  Everything else goes to the
// network as it would without a worker.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && path === '') path = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, path)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(path); }).then(function (hit) {
    return hit || fetch(request);
  }));
});
