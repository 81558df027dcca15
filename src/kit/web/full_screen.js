// The game's full-screen keys in the browser (F11, Alt+Enter, from
// kit/sdl/full_screen.cpp): the canvas itself goes full screen and keeps
// its 640 x 480 pixels; the browser scales it to the screen, letterboxed
// (the page's #canvas:fullscreen, sized by canvas_scaling.js). SDL's own
// full screen would tell the game the window took the screen's size while
// the canvas keeps the picture's. The game takes the key a frame after the
// browser gave it; a browser that no longer counts that as the player's
// asking gets the request again at the player's next key or click.
(function () {
  'use strict';

  function fullScreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  function ask(canvas) {
    var request = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
    if (!request) return null;
    try {
      return request.call(canvas, { navigationUI: 'hide' }) || null;
    } catch (e) {
      return Promise.reject(e);
    }
  }

  function askAgainAtNextGesture(canvas) {
    var again = function () {
      window.removeEventListener('keyup', again, true);
      window.removeEventListener('pointerup', again, true);
      var asked = ask(canvas);
      if (asked && asked.catch) asked.catch(function () {});
    };
    window.addEventListener('keyup', again, true);
    window.addEventListener('pointerup', again, true);
  }

  sonabelDesktop.toggleFullScreen = function () {
    if (fullScreenElement()) {
      var leave = document.exitFullscreen || document.webkitExitFullscreen;
      var left = leave && leave.call(document);
      if (left && left.catch) left.catch(function () {});
      return;
    }
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    var asked = ask(canvas);
    if (asked && asked.catch) asked.catch(function () { askAgainAtNextGesture(canvas); });
  };
})();
