// How the page fetches its own files.
// - Every file is asked for with its build's mark (?v=BUILD, the mark this
//   script was given by index.html), and the service worker
//   (service_worker.js) keeps the marked files of one build as a set: an
//   offline visit runs the build that was kept whole, and the next visit
//   online runs the newest build whole. The player's chosen songs are never
//   fetched, so the worker never sees them.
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

  // Asked for at once, before the game's script has arrived: the two share
  // the line from the start, and the game compiles as its bytes come.
  var packedAnswer = typeof DecompressionStream === 'function' ? fetch('sonabel.wasm.gz' + build) : null;
  if (packedAnswer) packedAnswer.catch(function () { /* told when the game asks for it */ });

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

  if (packedAnswer) {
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
