// The two Japanese faces of the page (IPAex Gothic and Mincho, 14 MB), which
// the font lookup finds in the virtual file system's /fonts
// (font_lookup_web.cpp). They come gzip-compressed (10 MB) and the page
// unpacks them itself, so that every static host sends the smaller files,
// whether or not it compresses what it serves; a browser that cannot unpack
// gzip streams fetches the plain files beside them. The downloads start at
// once, beside the game's own; the game starts once both are in place.
(function () {
  'use strict';
  var FACES = ['ipaexg.ttf', 'ipaexm.ttf'];

  function fetchFace(name) {
    var url = 'fonts/' + name;
    var plain = function () {
      return fetch(url).then(function (r) {
        if (!r.ok) throw new Error(url + ': ' + r.status);
        return r.arrayBuffer();
      });
    };
    if (typeof DecompressionStream !== 'function') return plain();
    return fetch(url + '.gz').then(function (r) {
      if (!r.ok || !r.body) return plain();
      return new Response(r.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
    });
  }

  var downloads = FACES.map(function (name) {
    return fetchFace(name).then(function (buffer) { return new Uint8Array(buffer); });
  });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree('/fonts');
    FACES.forEach(function (name, i) {
      var dependency = 'font ' + name;
      addRunDependency(dependency);
      downloads[i].then(function (bytes) {
        FS.writeFile('/fonts/' + name, bytes);
        removeRunDependency(dependency);
      }, function (e) {
        // The game plays without its text rather than not at all.
        err('sonabel: the font ' + name + ' could not be loaded: ' + e);
        removeRunDependency(dependency);
      });
    });
  });
})();
