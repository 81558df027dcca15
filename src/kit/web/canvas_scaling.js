// The canvas keeps the game's 640 x 480 pixels (kit/web/platform_web.cpp:
// the game draws straight into it) and the browser scales it to the box the
// page's layout gives it, by the desktops' rule for their windows
// (picture_rect, kit/sdl/pacing.cpp): the largest whole number of the
// screen's pixels per game pixel when that fills at least 90 % of what a
// free fit would, sharp and centred in the box; otherwise the free fit,
// smoothed, so that no game pixel comes out wider than its neighbour. The
// same in the canvas's full screen (full_screen.js), the box the screen.
(function () {
  'use strict';
  var GAME_W = 640, GAME_H = 480;
  var LEAST_WHOLE_FILL = 0.9;

  function fullScreenCanvas(canvas) {
    return (document.fullscreenElement || document.webkitFullscreenElement) === canvas;
  }

  // The scale in the screen's pixels per game pixel for a box of this many
  // CSS pixels, and whether it is the sharp whole one.
  function scaleFor(boxW, boxH, ratio) {
    var free = Math.min(boxW / GAME_W, boxH / GAME_H) * ratio;
    var whole = Math.floor(free + 1e-6);
    var sharp = whole >= 1 && whole / free >= LEAST_WHOLE_FILL;
    return { sharp: sharp, scale: sharp ? whole : free };
  }

  function fit(canvas) {
    var ratio = window.devicePixelRatio || 1;
    canvas.style.width = '';  // the layout's own box
    canvas.style.padding = '';
    var box = canvas.getBoundingClientRect();
    var s = scaleFor(box.width, box.height, ratio);
    var w = s.scale * GAME_W / ratio, h = s.scale * GAME_H / ratio;
    if (fullScreenCanvas(canvas)) {
      // The screen's box, the picture inside it (#canvas:fullscreen fits
      // the canvas into what the padding leaves).
      if (s.sharp) canvas.style.padding = ((box.height - h) / 2) + 'px ' + ((box.width - w) / 2) + 'px';
    } else if (s.sharp && w < box.width - 0.01) {
      canvas.style.width = w + 'px';
    }
    var rendering = s.sharp ? 'pixelated' : '';
    if (canvas.style.imageRendering !== rendering) canvas.style.imageRendering = rendering;
  }

  function watch(canvas) {
    var refit = function () { fit(canvas); };
    // The box changes with the window, the screen's pixel ratio (zoom), the
    // page's full screen, and the touch layout (a class on the page).
    window.addEventListener('resize', refit);
    document.addEventListener('fullscreenchange', refit);
    document.addEventListener('webkitfullscreenchange', refit);
    if (typeof MutationObserver === 'function')
      new MutationObserver(refit).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
    refit();
  }

  function start() {
    var canvas = document.getElementById('canvas');
    if (canvas) watch(canvas);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
