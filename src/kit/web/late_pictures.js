// The pictures the title does not show (the play field's background), which
// the page brings once the game has started rather than in the game's data,
// so that the title comes sooner (late_pictures_web.cpp). Each is asked for
// with the build's mark and written whole into the virtual file system
// where the game looks for it (sonabelPage.loadAfterStart). A host
// without the file (404) leaves it out: the game draws nothing in its place,
// as for a picture it cannot load.
// Relies on emscripten's own: err (the game's error print)
var sonabelLatePictures = (function () {
  'use strict';
  var PICTURES = ['Resorce/BGI.png'];
  var ON_ITS_WAY = 1, ARRIVED = 2, NOT_TO_BE_HAD = 3;
  var states = {};

  function fetchPicture(file) {
    return fetch(file + sonabelPage.buildMark).then(function (r) {
      if (r.status === 404) {
        err('sonabel: the picture ' + file + ' is not on the host');
        states[file] = NOT_TO_BE_HAD;
        return null;
      }
      if (!r.ok) throw new Error(file + ': ' + r.status);
      return r.arrayBuffer().then(function (bytes) {
        FS.writeFile('/' + file, new Uint8Array(bytes), { canOwn: true });
        states[file] = ARRIVED;
      });
    });
  }

  PICTURES.forEach(function (file) {
    states[file] = ON_ITS_WAY;
    sonabelPage.loadAfterStart('the picture ' + file, function () { return fetchPicture(file); });
  });

  return {
    state: function (file) { return states[file] || 0; },
  };
})();
