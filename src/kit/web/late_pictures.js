// The pictures the title does not show (the play field's background), which
// the page brings once the game has started rather than in the game's data,
// so that the title comes sooner (late_pictures_web.cpp). Each is asked for
// with the build's mark, as the page's other files are (page_files.js), and
// written whole into the virtual file system where the game looks for it;
// while the network is away it is tried again, later and later. A host
// without the file (404) leaves it out: the game draws nothing in its place,
// as for a picture it cannot load.
var sonabelLatePictures = (function () {
  'use strict';
  var PICTURES = ['Resorce/BGI.png'];
  var RETRY_MS = [2000, 5000, 15000, 30000];
  var ON_ITS_WAY = 1, ARRIVED = 2, NOT_TO_BE_HAD = 3;
  var script = typeof document !== 'undefined' && document.currentScript;
  var build = script && script.src ? new URL(script.src).search : '';
  var states = {};
  PICTURES.forEach(function (file) { states[file] = ON_ITS_WAY; });

  function fetchPicture(file, attempt) {
    fetch(file + build).then(function (r) {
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
    }).catch(function (e) {
      var delay = RETRY_MS[Math.min(attempt, RETRY_MS.length - 1)];
      err('sonabel: the picture ' + file + ' could not be loaded (' + e + '); trying again in ' +
        delay / 1000 + ' s');
      setTimeout(function () { fetchPicture(file, attempt + 1); }, delay);
    });
  }

  // Once the game has started: its first wait hands the tab back.
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () {
    PICTURES.forEach(function (file) { fetchPicture(file, 0); });
  });

  return {
    state: function (file) { return states[file] || 0; },
  };
})();
