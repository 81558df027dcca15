// How the page fetches its own files.
// - Every file is asked for with its build's mark (?v=BUILD, the mark this
//   script was given by index.html), and the service worker
//   (service_worker.js) keeps the marked files of one build as a set: an
//   offline visit runs the build that was kept whole, and the next visit
//   online runs the newest build whole. The player's chosen songs are never
//   fetched, so the worker never sees them.
// - The game's files are asked for once the page has painted its first
//   frame (the help below the picture, the loading line): that frame, the
//   page's largest text, waits for none of them.
// - The game's WebAssembly comes gzip-packed (a third of its size) and the
//   page unpacks it while it compiles, so that a host that does not compress
//   what it sends still sends the small file; a browser that cannot unpack
//   gzip streams, or a host without the packed file, gets the plain one.
(function () {
  'use strict';
  var script = document.currentScript;
  var build = script && script.src ? new URL(script.src).search : '';
  Module['locateFile'] = function (path, prefix) { return prefix + path + build; };

  function compile(response, imports) {
    if (typeof WebAssembly.instantiateStreaming === 'function') {
      return WebAssembly.instantiateStreaming(response, imports);
    }
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }

  var canUnpack = typeof DecompressionStream === 'function';
  var packedAnswer = null;

  function packed(imports) {
    return packedAnswer.then(function (r) {
      if (!r.ok || !r.body) throw new Error('sonabel.wasm.gz: ' + r.status);
      var unpacked = r.body.pipeThrough(new DecompressionStream('gzip'));
      return compile(new Response(unpacked, { headers: { 'Content-Type': 'application/wasm' } }), imports);
    });
  }

  function plain(imports) {
    return fetch('sonabel.wasm' + build).then(function (r) {
      if (!r.ok) throw new Error('sonabel.wasm: ' + r.status);
      return compile(r, imports);
    });
  }

  if (canUnpack) {
    Module['instantiateWasm'] = function (imports, receive) {
      packed(imports).catch(function (e) {
        console.warn('sonabel: the packed game could not be used (' + e + '); fetching the plain one');
        return plain(imports);
      }).then(function (made) {
        receive(made.instance, made.module);
      }, function (e) {
        Module['onAbort'] && Module['onAbort']('the game could not be loaded: ' + e);
      });
      return {};
    };
  }

  // The game: its WebAssembly asked for first, before its script has
  // arrived, so that the two share the line from the start and the game
  // compiles as its bytes come; both once the page's text is painted: a few
  // frames after its first contentful paint, by when the help below the
  // picture, the page's largest text, is painted too (where the browser does
  // not tell, or the tab is hidden and paints nothing: at once; and never
  // later than a few seconds).
  var started = false;
  function startGame() {
    if (started) return;
    started = true;
    if (canUnpack) {
      packedAnswer = fetch('sonabel.wasm.gz' + build);
      packedAnswer.catch(function () { /* told when the game asks for it */ });
    }
    var game = document.createElement('script');
    game.src = 'sonabel.js' + build;
    document.body.appendChild(game);
  }
  var LONGEST_WAIT_MS = 3000;
  var FRAMES_AFTER_PAINT = 3;
  function framesLater(n, then) {
    if (n === 0) then(); else requestAnimationFrame(function () { framesLater(n - 1, then); });
  }
  function whenPainted(start) {
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (types.indexOf('paint') < 0 || document.visibilityState === 'hidden') {
      start();
      return;
    }
    var paints = new PerformanceObserver(function (list) {
      if (!list.getEntriesByName('first-contentful-paint').length) return;
      paints.disconnect();
      framesLater(FRAMES_AFTER_PAINT, start);
    });
    paints.observe({ type: 'paint', buffered: true });
    setTimeout(start, LONGEST_WAIT_MS);
  }
  whenPainted(startGame);

  // The offline copy, once the game and its faces are in, so that it does
  // not share the line with them; a kept copy of another build is replaced
  // now rather than when the browser next looks on its own.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('sonabel-faces-arrived', function () {
      if (!navigator.onLine) return;
      navigator.serviceWorker.register('service_worker.js').then(function (registration) {
        return registration.update();
      }).catch(function (e) {
        console.warn('sonabel: no offline copy of the page: ' + e);
      });
    });
  }
})();
