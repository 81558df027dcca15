// The song's big files stay out of the tab's memory. The player's chosen
// file is read from the browser's File object in slices, and the
// temporary WAV of an MP3 is written to the tab's own storage (IndexedDB)
// a page at a time: of either only a small window of pages is in memory,
// however long the song.
//
// The game reads and writes these files as plain files, without waiting;
// the pages move in and out at the game's own waits instead (every frame
// and every hand-back of the long work, frame_waits.cpp, awaits service()
// here). The readers go through a file from its start to its end, so the
// pages just ahead of the last read are fetched before the game asks for
// them, and the written pages behind the writer go to storage. A wait comes
// early when a reader nears the end of its window (wantsService).
//
// The files of the game's own folder ("/": the temporary WAV, the share
// page) and of the chosen file's folder are paged; the game's data, loaded
// before it starts, and the faces stay as the file system keeps them. A
// small file never leaves memory. Page 0, with the WAV header that the
// converter writes last, stays in memory too.
//
// Storage that refuses a page (the quota reached, storage turned off)
// fails the file: its next write, and its size, fail as a disk's would,
// and the game tells the player and goes back to the title. A page that is
// not in memory when it is read fails the read, as a disk's error would.
// What a tab killed with its files in storage leaves there goes at the
// next start of the game (each tab holds a lock of its own while it runs).
var sonabelFiles = (function () {
  'use strict';
  var PAGE = 1 << 20;
  var AHEAD = 8;        // pages read ahead of a reader
  var NEAR = 3;         // a reader this near its window's end asks for a wait
  var FLUSH_FROM = 2;   // written pages waiting before a writer asks for one
  var MOST_COMMITTING = 4;  // transactions of a writer on their way to storage
  var EIO = 29, ENOSPC = 51, EROFS = 69;
  var DB_NAME = 'sonabel-pages', STORE = 'pages';
  var PAGED_FOLDERS = ['/', '/music'];
  var tab = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  var active = false;
  var nextId = 1;
  var live = new Set();  // the paged files with pages to move
  var busy = null;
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
    var t = db.transaction(STORE, 'readwrite');
    var store = t.objectStore(STORE);
    indices.forEach(function (i) {
      var page = p.pages.get(i);
      store.put(page.subarray(0, Math.min(PAGE, p.size - i * PAGE)), [tab, p.id, i]);
    });
    statistics.stored += indices.length;
    return { committed: finished(t) };
  }
  async function fetchPage(p, i) {
    var bytes;
    if (p.source) {
      bytes = new Uint8Array(await p.source.slice(i * PAGE, Math.min(p.size, (i + 1) * PAGE)).arrayBuffer());
    } else {
      var db = await openDatabase();
      bytes = await request(db.transaction(STORE, 'readonly').objectStore(STORE).get([tab, p.id, i]));
      if (!(bytes instanceof Uint8Array)) throw new Error('page ' + i + ' is not in storage');
    }
    statistics.fetched++;
    return bytes;
  }
  function forgetStored(p) {
    if (!p.stored.size) return;
    p.stored.clear();
    openDatabase().then(function (db) {
      db.transaction(STORE, 'readwrite').objectStore(STORE).delete(fileRange(p.id));
    }).catch(function () { /* no storage: nothing there */ });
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
    p.pages.forEach(function (page, i) { if (i !== 0) p.pages.delete(i); });
    p.dirty.clear();
    p.loading.clear();
    forgetStored(p);
  }

  function truncate(p, size) {
    p.pages.forEach(function (page, i) { if (i * PAGE >= size) p.pages.delete(i); });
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
            page = new Uint8Array(PAGE);
            p.pages.set(i, page);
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
      source: null, failed: null, readers: 0, writers: 0, finished: false, readAt: 0, writeAt: 0,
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
    p.pages.clear();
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

  // Written pages the writer has left behind (all of them once it has
  // closed the file).
  function pagesToStore(p) {
    var done = [];
    p.dirty.forEach(function (i) {
      if (p.finished || (i + 1) * PAGE <= p.writeAt) done.push(i);
    });
    return done;
  }

  function why(e) { return e && e.name ? e.name + ': ' + e.message : String(e); }

  // Written pages go to storage without the game waiting for them (only a
  // few transactions at a time, and all of them once the file is closed:
  // the rules' wait after the conversion covers that); read pages come in
  // ahead of the reader meanwhile, and the game waits only for the page it
  // is about to read.
  async function serviceFile(node) {
    var p = node.paged;
    if (p.failed) { live.delete(node); return; }
    var toStore = pagesToStore(p);
    if (toStore.length) {
      var put;
      try {
        put = await storePages(p, toStore);
      } catch (e) {
        fail(p, why(e));
        return;
      }
      toStore.forEach(function (i) {
        p.dirty.delete(i);
        p.stored.add(i);
      });
      var committing = put.committed.catch(function (e) { fail(p, why(e)); });
      p.committing.push(committing);
      committing.then(function () {
        var k = p.committing.indexOf(committing);
        if (k >= 0) p.committing.splice(k, 1);
      });
    }
    while (p.committing.length > (p.finished ? 0 : MOST_COMMITTING)) await p.committing[0];
    if (p.failed) return;
    // Out of memory: what was stored and lies outside the reader's window
    // (all of it while no one reads), but page 0 and a small file.
    var w = p.readers ? window(p) : { first: Infinity, last: -1 };
    if (p.size > (AHEAD + 2) * PAGE) {
      p.pages.forEach(function (page, i) {
        if (i !== 0 && !p.dirty.has(i) && fetchable(p, i) && (i < w.first - 1 || i > w.last)) p.pages.delete(i);
      });
    }
    if (!p.readers) {
      if (!p.writers && !p.dirty.size && !p.committing.length) live.delete(node);
      return;
    }
    for (var i = w.first; i <= w.last; i++) {
      if (!p.pages.has(i) && !p.loading.has(i) && fetchable(p, i)) startLoading(p, i);
    }
    var waited = performance.now();
    for (var k = w.first; k <= Math.min(w.last, w.first + 1); k++) {
      if (p.loading.has(k)) await p.loading.get(k);
    }
    statistics.waitedMs += performance.now() - waited;
  }

  function startLoading(p, i) {
    var loading = fetchPage(p, i).then(function (bytes) {
      if (p.loading.get(i) !== loading) return;
      p.loading.delete(i);
      if (!p.failed) p.pages.set(i, bytes);
    }, function (e) {
      p.loading.delete(i);
      fail(p, why(e));
    });
    p.loading.set(i, loading);
  }

  async function serviceAll() {
    statistics.services++;
    var nodes = Array.from(live);
    for (var k = 0; k < nodes.length; k++) await serviceFile(nodes[k]);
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
    // True when a reader is near the end of its window, or a writer has
    // pages to store: the game's next hand-back should come now.
    wantsService: function () {
      var want = false;
      live.forEach(function (node) {
        var p = node.paged;
        if (want || p.failed) return;
        if (p.dirty.size > FLUSH_FROM || (p.finished && p.dirty.size)) { want = true; return; }
        if (!p.readers) return;
        var w = window(p);
        for (var i = w.first; i <= Math.min(w.last, w.first + NEAR); i++) {
          if (p.pages.has(i)) continue;
          if (p.loading.has(i) ? i <= w.first + 1 : fetchable(p, i)) { want = true; return; }
        }
      });
      return want;
    },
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
