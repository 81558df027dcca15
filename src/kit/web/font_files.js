// The page's faces, which the font lookup finds in the virtual file system's
// /fonts (font_lookup_web.cpp). A small face of the game's own texts comes
// in the game's data, so the title draws as soon as the game itself is
// there; the two full Japanese faces (IPAex Gothic and Mincho, 14 MB) follow
// once the game has started, so that they share neither the line nor the
// tab's time with the game's own files. They come gzip-compressed (10 MB)
// and the page unpacks them itself, so that every static host sends the
// smaller files, whether or not it compresses what it serves; a browser that cannot unpack gzip streams
// fetches the plain files beside them. A text that needs a character the
// small face lacks waits until its full face is written here.
//
// The faces are asked for with the build's mark (sonabelPage.buildMark).
(function () {
  'use strict';
  var FACES = ['ipaexg.ttf', 'ipaexm.ttf'];
  var build = sonabelPage.buildMark;

  // The unpacked stream's pieces go straight into one buffer that grows
  // where it is (where the browser has resizable buffers), rather than
  // being gathered and then copied whole: the face is in memory once.
  var MOST_FACE_BYTES = 64 * 1024 * 1024;
  function gather(stream) {
    var buffer;
    try {
      buffer = new ArrayBuffer(0, { maxByteLength: MOST_FACE_BYTES });
    } catch (e) {
      buffer = null;
    }
    if (!buffer || !buffer.resizable) return new Response(stream).arrayBuffer();
    var reader = stream.getReader();
    var bytes = new Uint8Array(buffer);  // follows the buffer's size
    function next() {
      return reader.read().then(function (piece) {
        if (piece.done) return buffer;
        var at = buffer.byteLength;
        buffer.resize(at + piece.value.length);
        bytes.set(piece.value, at);
        return next();
      });
    }
    return next();
  }

  function fetchFace(name) {
    var url = 'fonts/' + name;
    var plain = function () {
      return fetch(url + build).then(function (r) {
        if (!r.ok) throw new Error(url + ': ' + r.status);
        return r.arrayBuffer();
      });
    };
    if (typeof DecompressionStream !== 'function') return plain();
    return fetch(url + '.gz' + build).then(function (r) {
      if (!r.ok || !r.body) return plain();
      return gather(r.body.pipeThrough(new DecompressionStream('gzip')));
    });
  }

  // A text that needs the face waits for it.
  var arrived = 0;
  function loadFace(name) {
    return fetchFace(name).then(function (buffer) {
      // written whole at once (the file system keeps the unpacked bytes, no
      // copy): the game sees the face complete or not at all
      FS.mkdirTree('/fonts');
      FS.writeFile('/fonts/' + name, new Uint8Array(buffer), { canOwn: true });
      // the page may fetch more now (its offline copy, page_files.js)
      if (++arrived === FACES.length) window.dispatchEvent(new Event('sonabel-faces-arrived'));
    });
  }

  // Once the game has started: the title's first frame is not held up by
  // the faces' unpacking.
  FACES.forEach(function (name) {
    sonabelPage.loadAfterStart('the font ' + name, function () { return loadFace(name); });
  });
})();
