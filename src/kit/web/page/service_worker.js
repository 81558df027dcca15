// The page's offline copy: one build's files, kept as a set in a cache named
// for the build. scripts/web.sh writes the build's mark and its files in
// place of the two marks below.
//
// - Installing fetches the whole set; a set that cannot be fetched whole is
//   not kept, and neither is one whose page is of another build.
// - A file the page asks for with a build's mark comes from that build's
//   set when it is kept, else from the network. The page's own faces,
//   which only a device without Japanese faces asks for, join the set
//   once fetched.
// - The page itself (index.html) comes from the network while there is one,
//   so a new build runs whole on the next visit online; with no network it
//   comes from the kept set, whose files it then asks for.
// - Once a new set is kept, the older sets are dropped.
// The player's songs never pass here: the page reads them from the chooser.
'use strict';
const BUILD = '@BUILD@';
const FILES = [/* @FILES@ */];
const CACHE = `sonabel-${BUILD}`;
const MARK = `?v=${BUILD}`;
// index.html asks for its files with its mark; it is kept unmarked.
const PAGE = new URL('./', self.registration.scope).href;
const PAGE_WAIT_MS = 8000;

// The marked files may come from the browser's own cache (a mark names one
// build's file); the unmarked page is fetched anew and must be this build's.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const page = await fetch('index.html', { cache: 'reload' });
    if (!page.ok || !(await page.clone().text()).includes(`.js${MARK}"`)) {
      throw new Error('the host\'s index.html is not of this build');
    }
    await cache.addAll(FILES.filter((f) => f !== 'index.html').map((f) => f + MARK));
    await cache.put('index.html', page);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('sonabel-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function keptPage() {
  const cache = await caches.open(CACHE);
  return (await cache.match('index.html')) || Response.error();
}

// The network's page, or the kept one when there is no network (or it
// does not answer in time).
async function page(request) {
  const timeout = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS, null));
  try {
    const answer = await Promise.race([fetch(request), timeout]);
    if (answer && answer.ok) return answer;
  } catch (e) {
    // no network
  }
  return keptPage();
}

const FACES = new URL('fonts/', self.registration.scope).href;

async function markedFile(request) {
  const kept = await caches.match(request, { cacheName: CACHE });
  if (kept) return kept;
  const answer = await fetch(request);
  if (answer.ok && request.url.startsWith(FACES)) {
    const cache = await caches.open(CACHE);
    await cache.put(request, answer.clone());
  }
  return answer;
}

// A file of the set asked for without a mark (the tab's icon, the
// manifest): the network's, or the kept one with no network.
async function unmarkedFile(request, file) {
  try {
    const answer = await fetch(request);
    if (answer.ok) return answer;
  } catch (e) {
    // no network
  }
  const cache = await caches.open(CACHE);
  return (await cache.match(file + MARK)) || Response.error();
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate' && (url.href === PAGE || url.href === `${PAGE}index.html`)) {
    event.respondWith(page(request));
  } else if (url.search === MARK) {
    event.respondWith(markedFile(request));
  } else if (url.search === '' && url.href.startsWith(PAGE) && FILES.includes(url.href.slice(PAGE.length))) {
    event.respondWith(unmarkedFile(request, url.href.slice(PAGE.length)));
  }
});
