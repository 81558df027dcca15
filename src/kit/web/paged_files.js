// The song's big files do not grow the tab's memory with the song. The
// player's chosen file is read from the browser's File object in slices,
// and the temporary WAV of an MP3 is kept a page at a time: at most KEPT
// pages of these files are in memory, and the written pages beyond them go
// to the tab's own storage (IndexedDB), however long the song. A song too
// long for KEPT pages goes through a smaller window (STREAMED) from then on,
// so that a long song holds less than a usual one, not more.
//
// The game reads and writes these files as plain files, without waiting;
// the pages move in and out at the game's own waits instead (every frame
// and every hand-back of the long work, frame_waits.cpp, awaits service()
// here). The readers go through a file from its start to its end, so the
// pages just ahead of the last read are fetched before the game asks for
// them; the pages that leave memory are those behind the readers and the
// writer. A wait comes early when a reader nears the end of its window, or
// memory holds more than it should (wantsService).
//
// The files of the game's own folder ("/": the temporary WAV, the share
// page) and of the chosen file's folder are paged; the game's data, loaded
// before it starts, and the faces stay as the file system keeps them. Page
// 0, with the WAV header that the converter writes last, stays in memory.
//
// Storage that refuses a page (the quota reached, storage turned off)
// fails the file: its next write, and its size, fail as a disk's would,
// and the game tells the player and goes back to the title. A page that is
// not in memory when it is read fails the read, as a disk's error would.
// What a tab killed with its files in storage leaves there goes at the
// next start of the game (each tab holds a lock of its own while it runs).
// Relies on emscripten's own: err, MEMFS.createNode, MEMFS.ops_table, FS.lookupNode, FS.lookupPath, FS.getPath, FS.isFile, FS.ErrnoError (the file system's nodes)
var sonabelFiles = (function () {
  'use strict';
  var PAGE = 1 << 20;
  var AHEAD = 8;        // pages read ahead of a reader
  var NEAR = 3;         // a reader this near its window's end asks for a wait
  // The pages that may stay in memory, windows and all: the WAV of a song
  // of a usual length (a five-minute one's is 53 MB) is never stored.
  var KEPT = 64;
  // A longer song (a page of it gone to storage, or a chosen file longer
  // than KEPT pages) goes through a window of this many pages instead:
  // holding more of it saves few reads, since its readers go through it
  // from its start, and it would hold the tab's memory above a usual
  // song's for the whole play.
  var STREAMED = 24;
  // The most pages stored at one hand-back beyond those that must go: a
  // song that has just outgrown KEPT comes down to its window over a few
  // hand-backs, and the pages on their way to storage stay few.
  var STORE_STEP = 8;
  var MOST_COMMITTING = 4;  // transactions of a writer on their way to storage
  // Pages on their way to storage: their bytes stay the tab's until stored,
  // so a writer faster than storage waits for it here.
  var MOST_STORING = 16;
  var LOAD_MS = 30000;
  var MOST_LOADING = 3;  // pages on their way in at a time
  var EIO = 29, ENOSPC = 51, EROFS = 69;
  var DB_NAME = 'sonabel-pages', STORE = 'pages';
  var PAGED_FOLDERS = ['/', '/music'];
  var tab = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  var active = false;
  var nextId = 1;
  var live = new Set();  // the paged files
  var spare = [];        // pages' memory to use again
  var reading = new Set();  // the streams reading pages now
  var SPARE = 4;
  var busy = null;
  var attention = false;  // a reader or the memory wants the next hand-back now
  var database = null;
  var statistics = { stored: 0, fetched: 0, misses: 0, waitedMs: 0, services: 0 };

  function errno(code) { return new FS.ErrnoError(code); }

  // ---- the tab's storage
  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
    });
  }
  function openDatabase() {
    if (!database) {
      database = new Promise(function (resolve, reject) {
        if (typeof indexedDB === 'undefined') { reject(new Error('no IndexedDB')); return; }
        var r = indexedDB.open(DB_NAME, 1);
        r.onupgradeneeded = function () { r.result.createObjectStore(STORE); };
        r.onsuccess = function () { resolve(r.result); };
        r.onerror = function () { reject(r.error); };
        r.onblocked = function () { reject(new Error('the page store is blocked')); };
      });
      database.catch(function () { database = null; });
    }
    return database;
  }
  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onabort = function () { reject(transaction.error || new Error('aborted')); };
      transaction.onerror = function () { /* the abort follows */ };
    });
  }
  function fileRange(id) { return IDBKeyRange.bound([tab, id, 0], [tab, id, Infinity]); }

  // Puts the pages into storage: they are copied there as this resolves,
  // and the copy is in storage once `committed` has.
  async function storePages(p, indices) {
    var db = await openDatabase();
    var asBlobs = await blobsKept();
    var t = db.transaction(STORE, 'readwrite');
    var store = t.objectStore(STORE);
    indices.forEach(function (i) {
      var page = p.pages.get(i);
      // As a Blob: read back, it comes into a page's own memory (fetchPage)
      // rather than as a new copy for the garbage collector.
      var bytes = page.subarray(0, Math.min(PAGE, p.size - i * PAGE));
      store.put(asBlobs ? new Blob([bytes]) : bytes, [tab, p.id, i]);
    });
    statistics.stored += indices.length;
    return { committed: finished(t) };
  }
  // Page I of the file into memory of the pages' own (see drop): the
  // browser's File, or the page's Blob in storage, read straight into it
  // where the Blob's stream lets the reader bring the buffer (Chromium,
  // Firefox); otherwise a copy of what the browser hands over.
  async function fetchPage(p, i) {
    var start = i * PAGE, length = Math.min(p.size, start + PAGE) - start;
    var page = newPage();
    if (p.source) {
      page = await readInto(p.source.slice(start, start + length), page, length);
    } else {
      var db = await openDatabase();
      var stored = await request(db.transaction(STORE, 'readonly').objectStore(STORE).get([tab, p.id, i]));
      if (stored instanceof Blob) page = await readInto(stored, page, length);
      else if (stored instanceof Uint8Array) page.set(stored.subarray(0, length));
      else throw new Error('page ' + i + ' is not in storage');
    }
    statistics.fetched++;
    return page;
  }
  async function readInto(blob, page, length) {
    var reader = null;
    try {
      reader = blob.stream().getReader({ mode: 'byob' });
    } catch (e) {
      page.set(new Uint8Array(await blob.arrayBuffer()));
      return page;
    }
    // Each read hands the buffer over and back again. The reader is held
    // here while it reads: a stream no one holds may be collected with its
    // read still waiting.
    var buffer = page.buffer, at = 0;
    reading.add(reader);
    try {
      while (at < length) {
        var r = await reader.read(new Uint8Array(buffer, at, length - at));
        if (r.done) break;
        buffer = r.value.buffer;
        at += r.value.byteLength;
      }
    } finally {
      reading.delete(reader);
    }
    reader.releaseLock();
    if (at < length) throw new Error('the file ended early');
    return new Uint8Array(buffer);
  }
  function forgetStored(p) {
    if (!p.stored.size) return;
    p.stored.clear();
    openDatabase().then(function (db) {
      db.transaction(STORE, 'readwrite').objectStore(STORE).delete(fileRange(p.id));
    }).catch(function () { /* no storage: nothing there */ });
  }

  // Whether the storage keeps Blobs: WebKit's does not in a private
  // session, where the pages go in as plain bytes instead.
  var blobProbe = null;
  function blobsKept() {
    if (!blobProbe) {
      blobProbe = openDatabase().then(function (db) {
        var t = db.transaction(STORE, 'readwrite');
        try {
          t.objectStore(STORE).put(new Blob([new Uint8Array(4)]), [tab, 0, 0]);
          t.objectStore(STORE).delete([tab, 0, 0]);
        } catch (e) {
          t.abort();
          return false;
        }
        return finished(t).then(function () { return true; }, function () { return false; });
      });
    }
    return blobProbe;
  }

  // What tabs of the game that ended without removing their files (a
  // killed tab, a crash) left in storage: each running tab holds its lock.
  async function sweep() {
    if (!navigator.locks || typeof indexedDB === 'undefined') return;
    var name = 'sonabel-pages-' + tab;
    navigator.locks.request(name, function () { return new Promise(function () {}); });
    var held = new Set();
    var locks = await navigator.locks.query();
    (locks.held || []).concat(locks.pending || []).forEach(function (l) { held.add(l.name); });
    held.add(name);
    var db = await openDatabase();
    var keys = await request(db.transaction(STORE, 'readonly').objectStore(STORE).getAllKeys());
    var gone = new Set();
    keys.forEach(function (k) { if (!held.has('sonabel-pages-' + k[0])) gone.add(k[0]); });
    if (!gone.size) return;
    var t = db.transaction(STORE, 'readwrite');
    gone.forEach(function (other) {
      t.objectStore(STORE).delete(IDBKeyRange.bound([other], [other, Infinity]));
    });
    await finished(t);
  }

  // ---- a paged file
  function pagedOf(node) { return node.paged; }

  function fail(p, why) {
    if (p.failed) return;
    err('sonabel: the file ' + p.name + ' cannot be kept: ' + why);
    p.failed = String(why);
    p.pages.forEach(function (page, i) { if (i !== 0) drop(p, i); });
    p.dirty.clear();
    p.loading.clear();
    forgetStored(p);
  }

  // A page out of memory at once, and its memory used again for the next
  // one (a few of them): a new megabyte for every page written or read, let
  // go again, leaves the tab holding more and more of them until the
  // garbage collector comes by.
  function drop(p, i) {
    var page = p.pages.get(i);
    p.pages.delete(i);
    if (!page) return;
    if (page.byteLength === PAGE && page.buffer.byteLength === PAGE && spare.length < SPARE) spare.push(page);
  }
  function newPage() {
    var page = spare.pop();
    if (!page) return new Uint8Array(PAGE);
    page.fill(0);
    return page;
  }

  function truncate(p, size) {
    p.pages.forEach(function (page, i) { if (i * PAGE >= size) drop(p, i); });
    p.dirty.forEach(function (i) { if (i * PAGE >= size) p.dirty.delete(i); });
    if (size === 0) forgetStored(p);
    p.size = size;
  }

  var nodeOps = null, streamOps = null;
  function makeOps() {
    var fileNode = MEMFS.ops_table.file.node;
    nodeOps = Object.assign({}, fileNode, {
      getattr: function (node) {
        if (node.paged.failed) throw errno(EIO);
        node.usedBytes = node.paged.size;
        return fileNode.getattr(node);
      },
      setattr: function (node, attr) {
        if (attr.size !== undefined) {
          if (node.paged.source) throw errno(EROFS);
          truncate(node.paged, attr.size);
          node.usedBytes = node.paged.size;
        }
        var rest = Object.assign({}, attr);
        delete rest.size;
        fileNode.setattr(node, rest);
      },
    });
    streamOps = {
      llseek: MEMFS.ops_table.file.stream.llseek,
      open: function (stream) {
        var p = stream.node.paged;
        if (FS.isFile(stream.node.mode) && (stream.flags & 3) !== 0) p.writers++;
        else p.readers++;
        p.finished = false;
        live.add(stream.node);
      },
      close: function (stream) {
        var p = stream.node.paged;
        if ((stream.flags & 3) !== 0) {
          p.writers = Math.max(0, p.writers - 1);
          if (!p.writers) p.finished = true;
        } else {
          p.readers = Math.max(0, p.readers - 1);
        }
      },
      read: function (stream, buffer, offset, length, position) {
        var p = stream.node.paged;
        if (p.failed) throw errno(EIO);
        if (position >= p.size) return 0;
        var n = Math.min(length, p.size - position);
        var out = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, n);
        for (var done = 0; done < n;) {
          var at = position + done, i = Math.floor(at / PAGE), within = at - i * PAGE;
          var take = Math.min(n - done, PAGE - within);
          var page = p.pages.get(i);
          if (page) {
            out.set(page.subarray(within, within + take), done);
          } else if (p.source || p.stored.has(i)) {
            statistics.misses++;
            err('sonabel: ' + p.name + ' was read at ' + at + ' before its page came');
            throw errno(EIO);
          } else {
            out.fill(0, done, done + take);  // never written: a hole
          }
          done += take;
        }
        p.readAt = position + n;
        // A reader into a new page asks for the pages ahead at the next
        // hand-back when the nearest are not here.
        var now = Math.floor(p.readAt / PAGE);
        if (now !== p.readPage) {
          p.readPage = now;
          for (var k = now; k <= now + NEAR && k * PAGE < p.size; k++) {
            if (!p.pages.has(k) && fetchable(p, k)) { attention = true; break; }
          }
        }
        return n;
      },
      write: function (stream, buffer, offset, length, position) {
        var p = stream.node.paged;
        if (p.failed) throw errno(ENOSPC);
        if (p.source) throw errno(EROFS);
        var bytes = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length);
        for (var done = 0; done < length;) {
          var at = position + done, i = Math.floor(at / PAGE), within = at - i * PAGE;
          var take = Math.min(length - done, PAGE - within);
          var page = p.pages.get(i);
          if (!page) {
            // Only page 0 is written again once it has been passed: a page
            // gone to storage is not written anew.
            if (p.stored.has(i)) throw errno(EIO);
            page = newPage();
            p.pages.set(i, page);
            if (residentPages() + loadingPages() > kept() + 2) attention = true;
          }
          page.set(bytes.subarray(done, done + take), within);
          p.dirty.add(i);
          done += take;
        }
        p.size = Math.max(p.size, position + length);
        p.writeAt = position + length;
        stream.node.usedBytes = p.size;
        return length;
      },
    };
  }

  function makePaged(node, name) {
    if (!nodeOps) makeOps();
    node.paged = {
      id: nextId++, name: name, size: 0, pages: new Map(), dirty: new Set(), stored: new Set(),
      source: null, whole: false, failed: null, readPage: -1, readers: 0, writers: 0, finished: false, readAt: 0, writeAt: 0,
      loading: new Map(), committing: [],
    };
    node.contents = null;
    node.usedBytes = 0;
    node.node_ops = nodeOps;
    node.stream_ops = streamOps;
  }

  function discard(node) {
    var p = node.paged;
    live.delete(node);
    p.pages.forEach(function (page, i) { drop(p, i); });
    p.dirty.clear();
    p.loading.clear();
    forgetStored(p);
  }

  // The pages a reader wants in memory: from the one it read last to
  // AHEAD further on.
  function window(p) {
    var first = Math.floor(p.readAt / PAGE);
    var last = Math.min(first + AHEAD, Math.ceil(p.size / PAGE) - 1);
    return { first: first, last: last };
  }
  function fetchable(p, i) { return p.source || p.stored.has(i); }

  function why(e) { return e && e.name ? e.name + ': ' + e.message : String(e); }

  function loadingPages() {
    var count = 0;
    live.forEach(function (node) { count += node.paged.loading.size; });
    return count;
  }

  // The pages memory may hold now: KEPT, or a long song's window.
  function kept() {
    var streamed = false;
    live.forEach(function (node) {
      var p = node.paged;
      if (!p.whole && (p.stored.size || (p.source && p.size > KEPT * PAGE))) streamed = true;
    });
    return streamed ? STREAMED : KEPT;
  }

  function residentPages() {
    var count = 0;
    live.forEach(function (node) { count += node.paged.pages.size; });
    return count;
  }

  // The pages that can leave memory, the cheapest first: those a reader has
  // passed or no one reads (dropped: the File or storage has them), then
  // written ones the writer has passed (stored first), then those far ahead
  // of a reader. Never page 0, a reader's window or the writer's page.
  function leavingOrder() {
    var candidates = [];
    live.forEach(function (node) {
      var p = node.paged;
      if (p.failed) return;
      var w = p.readers ? window(p) : null;
      var writing = p.writers && !p.finished ? Math.floor(p.writeAt / PAGE) : -1;
      if (p.whole) return;
      p.pages.forEach(function (page, i) {
        if (i === 0 || i === writing || (w && i >= w.first - 1 && i <= w.last)) return;
        var ahead = w && i > w.last;
        var rank = ahead ? 2 : p.dirty.has(i) || !fetchable(p, i) ? 1 : 0;
        candidates.push({ p: p, i: i, rank: rank, order: ahead ? -i : i });
      });
    });
    return candidates.sort(function (x, y) { return x.rank - y.rank || x.order - y.order; });
  }

  function storingPages(p) {
    return p.committing.reduce(function (sum, c) { return sum + c.pages; }, 0);
  }

  // Over the pages kept: out of memory they go, the written ones into
  // storage first, without the game waiting for storage (but for a few
  // transactions at a time).
  async function makeRoom(coming) {
    var held = residentPages() + loadingPages() + coming;
    var over = Math.max(held - KEPT, Math.min(held - kept(), STORE_STEP));
    if (over <= 0) return;
    var leaving = leavingOrder().slice(0, over);
    var toStore = new Map();
    leaving.forEach(function (c) {
      if (c.p.dirty.has(c.i) || !fetchable(c.p, c.i)) {
        if (!toStore.has(c.p)) toStore.set(c.p, []);
        toStore.get(c.p).push(c.i);
      }
    });
    for (var entry of Array.from(toStore.entries())) {
      var p = entry[0], indices = entry[1], put;
      try {
        put = await storePages(p, indices);
      } catch (e) {
        fail(p, why(e));
        continue;
      }
      indices.forEach(function (i) {
        p.dirty.delete(i);
        p.stored.add(i);
      });
      var committing = put.committed.catch(function (e) { fail(p, why(e)); });
      committing.pages = indices.length;
      p.committing.push(committing);
      committing.then(function () {
        var k = p.committing.indexOf(committing);
        if (k >= 0) p.committing.splice(k, 1);
      });
      while (p.committing.length > MOST_COMMITTING || (p.committing.length && storingPages(p) > MOST_STORING)) {
        await p.committing[0];
      }
    }
    leaving.forEach(function (c) {
      if (!c.p.failed && fetchable(c.p, c.i) && !c.p.dirty.has(c.i)) drop(c.p, c.i);
    });
  }

  // The pages the readers want come in ahead of them, without the game
  // waiting; it waits only for the page a reader is about to read. A
  // written file closed has its pages in storage before the game looks at
  // it again (the rules' wait after the conversion covers that).
  async function serviceAll() {
    statistics.services++;
    attention = false;
    var wanted = [];
    live.forEach(function (node) {
      var p = node.paged;
      if (p.failed || !p.readers) return;
      var w = window(p);
      for (var i = w.first; i <= w.last; i++) {
        if (!p.pages.has(i) && !p.loading.has(i) && fetchable(p, i)) wanted.push({ p: p, i: i });
      }
    });
    // A few at a time, the nearest first: each read in flight holds the
    // browser's buffers of its own.
    wanted = wanted.slice(0, Math.max(0, MOST_LOADING - loadingPages()));
    await makeRoom(wanted.length);
    wanted.forEach(function (c) {
      if (!c.p.failed && !c.p.pages.has(c.i) && !c.p.loading.has(c.i)) startLoading(c.p, c.i);
    });
    var waited = performance.now();
    for (var node of Array.from(live)) {
      var p = node.paged;
      if (p.failed) continue;
      if (p.readers) {
        var w = window(p);
        for (var k = w.first; k <= Math.min(w.last, w.first + 1); k++) {
          if (p.loading.has(k)) await p.loading.get(k);
        }
      }
      if (p.finished) while (p.committing.length) await p.committing[0];
    }
    statistics.waitedMs += performance.now() - waited;
  }

  // A page that does not come fails its file, rather than leave the game
  // waiting for ever.
  function withinTime(promise, what) {
    var timer;
    var late = new Promise(function (resolve, reject) {
      timer = setTimeout(function () { reject(new Error(what + ' did not come in ' + LOAD_MS / 1000 + ' s')); }, LOAD_MS);
    });
    return Promise.race([promise, late]).finally(function () { clearTimeout(timer); });
  }

  function startLoading(p, i) {
    var loading = withinTime(fetchPage(p, i), 'page ' + i).then(function (bytes) {
      if (p.loading.get(i) !== loading) return;
      p.loading.delete(i);
      if (!p.failed) p.pages.set(i, bytes);
    }, function (e) {
      p.loading.delete(i);
      fail(p, why(e));
    });
    p.loading.set(i, loading);
  }



  // Files the game creates once it runs, in the folders that hold songs.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    var createNode = MEMFS.createNode;
    MEMFS.createNode = function (parent, name, mode, dev) {
      var node = createNode.apply(this, arguments);
      if (active && parent && FS.isFile(mode) && PAGED_FOLDERS.indexOf(FS.getPath(parent)) >= 0) {
        makePaged(node, name);
      }
      return node;
    };
    // A paged file removed takes its pages with it.
    // (the root folder, mounted as the script loads, has made MEMFS's tables)
    var dirOps = MEMFS.ops_table.dir.node;
    var unlink = dirOps.unlink;
    dirOps.unlink = function (parent, name) {
      var node = FS.lookupNode(parent, name);
      if (node && node.paged) discard(node);
      return unlink.apply(this, arguments);
    };
    var rename = dirOps.rename;
    dirOps.rename = function (old, newDir, newName) {
      var over;
      try { over = FS.lookupNode(newDir, newName); } catch (e) { over = null; }
      if (over && over.paged && over !== old) discard(over);
      return rename.apply(this, arguments);
    };
  });
  // From the game's start on (the game's data is in by then).
  var initialised = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    active = true;
    sweep().catch(function (e) { err('sonabel: the page store could not be tidied: ' + e); });
    blobsKept().catch(function () { /* no storage: a long song's WAV is refused when it comes */ });
    if (initialised) initialised.apply(this, arguments);
  };

  return {
    PAGE: PAGE,
    // Moves the pages in and out: awaited at every wait of the game.
    service: function () {
      if (!live.size) return null;
      if (!busy) busy = serviceAll().finally(function () { busy = null; });
      return busy;
    },
    // True when a reader has come near pages that are not here, or memory
    // holds more pages than it should: the game's next hand-back should
    // come now.
    wantsService: function () { return attention; },
    // The player's file at PATH, read from FILE in slices; resolves once
    // its first pages are in.
    attach: async function (path, file) {
      FS.writeFile(path, new Uint8Array(0));
      var node = FS.lookupPath(path).node;
      if (!node.paged) {
        // not a paged folder: the file system keeps it whole
        FS.writeFile(path, new Uint8Array(await file.arrayBuffer()), { canOwn: true });
        return;
      }
      var p = node.paged;
      p.source = file;
      p.size = file.size;
      node.usedBytes = file.size;
      var first = Math.min(AHEAD, Math.ceil(p.size / PAGE) - 1);
      var got = [];
      for (var i = 0; i <= first; i++) got.push(fetchPage(p, i));
      (await Promise.all(got)).forEach(function (bytes, i) { p.pages.set(i, bytes); });
      live.add(node);
    },
    // The player's file at PATH whole in memory from now on, for a reader
    // that reads where it likes without a wait (the mixer, which plays the
    // music where the browser's media element cannot).
    keepWhole: async function (path) {
      var node = FS.lookupPath(path).node;
      var p = node.paged;
      if (!p || !p.source) return;
      p.whole = true;
      var missing = [];
      for (var i = 0; i * PAGE < p.size; i++) if (!p.pages.has(i)) missing.push(i);
      for (var k = 0; k < missing.length; k += MOST_LOADING) {
        var part = missing.slice(k, k + MOST_LOADING);
        var got = await Promise.all(part.map(function (j) { return fetchPage(p, j); }));
        part.forEach(function (j, n) { if (!p.pages.has(j)) p.pages.set(j, got[n]); });
      }
    },
    // The File behind the player's file at PATH (null for another file).
    sourceOf: function (path) {
      try {
        var node = FS.lookupPath(path).node;
        return node.paged && node.paged.source ? node.paged.source : null;
      } catch (e) {
        return null;
      }
    },
    // For the tests and the benchmark: the pages in memory, in storage,
    // moved, and the reads that came before their page.
    figures: function () {
      var inMemory = 0, inStorage = 0;
      live.forEach(function (node) {
        inMemory += node.paged.pages.size;
        inStorage += node.paged.stored.size;
      });
      return { inMemory: inMemory, inStorage: inStorage, stored: statistics.stored,
        fetched: statistics.fetched, misses: statistics.misses, waitedMs: statistics.waitedMs,
        services: statistics.services, tab: tab };
    },
    // The pages this origin's storage holds, of every tab.
    storedPages: async function () {
      var db = await openDatabase();
      return request(db.transaction(STORE, 'readonly').objectStore(STORE).count());
    },
  };
})();
