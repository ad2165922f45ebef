// SPDX-License-Identifier: MIT
// The page's service worker: keeps the page's files so that the page starts
// without the server after one visit. The build writes the version and the
// files in, each with the SHA-256 digest of its content; a new build has a
// new version, whose cache replaces the old one once the user switches to
// it. Only a file whose digest is right is kept: a cut or altered download
// is fetched once more, and never served from the cache.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `zdoran-${VERSION}`;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// The page's own name of a request on this origin ('./', 'page.js'), or
// null for anything else.
function fileName(url) {
  const scope = new URL(self.registration.scope);
  const at = new URL(url);
  if (at.origin !== scope.origin || !at.pathname.startsWith(scope.pathname)) return null;
  const name = at.pathname.slice(scope.pathname.length) || './';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

async function whole(name, response) {
  if (!response.ok) return false;
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return digest === FILES[name];
}

// A checked copy of a file: first as the browser's cache has it (the page
// has just downloaded it, so the first visit downloads nothing twice), then
// from the server past that cache. Returns the last response and whether it
// is whole.
async function fetchWhole(name, request = name) {
  let response;
  for (const cache of ['force-cache', 'reload']) {
    response = await fetch(request, { cache });
    if (await whole(name, response)) return { response, whole: true };
  }
  return { response, whole: false };
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => {
      const { response, whole: ok } = await fetchWhole(name);
      if (!ok) throw new Error(`${name}: ${response.status}, not the file of this version`);
      await cache.put(name, response);
    }));
    // The first worker takes over at once; a later one waits for the user.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'switch') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('zdoran-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page's own files from the cache, and one the cache lacks from the
// network, kept once it is whole; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = request.mode === 'navigate' ? './' : fileName(request.url);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    if (kept) return kept;
    const { response, whole: ok } = await fetchWhole(name, request.mode === 'navigate' ? name : request.url);
    if (ok) await cache.put(name, response.clone());
    return response;
  })());
});
