// The game's place on the page, before the game itself (sonabel.js) loads:
// the canvas it draws on, where its output goes, the loading text until it
// runs; and the game's keys do not scroll the page, nor does a long press
// on the picture open a menu.
var Module = {
  canvas: document.getElementById('canvas'),
  print: function (text) { console.log(text); },
  // The game's diagnostics (as on a desktop's standard error).
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    var status = document.getElementById('status');
    if (status) status.textContent = text;
  },
  monitorRunDependencies: function (left) {
    if (left === 0) {
      var status = document.getElementById('status');
      if (status) status.remove();
    }
  }
};

Module.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

(function () {
  'use strict';
  var GAME_KEYS = [' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'];
  window.addEventListener('keydown', function (e) {
    if (GAME_KEYS.indexOf(e.key) >= 0 && !(e.target instanceof HTMLButtonElement)) e.preventDefault();
  });
})();
