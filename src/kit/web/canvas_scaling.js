// The canvas keeps the game's 640 x 480 pixels (kit/web/platform_web.cpp:
// the game draws straight into it) and the browser scales it to the box the
// page's layout gives it, by the desktops' rule for their windows
// (picture_rect, kit/sdl/pacing.cpp): the largest whole number of the
// screen's pixels per game pixel when that fills at least 90 % of what a
// free fit would, sharp and centred in the box; otherwise the free fit,
// smoothed, so that no game pixel comes out wider than its neighbour.
(function () {
  'use strict';
  var GAME_W = 640;
  var LEAST_WHOLE_FILL = 0.9;

  function fullScreenCanvas(canvas) {
    return (document.fullscreenElement || document.webkitFullscreenElement) === canvas;
  }

  function fit(canvas) {
    // The game's own full screen (F11, Alt+Enter) sizes the canvas itself.
    if (fullScreenCanvas(canvas)) return;
    canvas.style.width = '';  // the layout's own box
    var box = canvas.getBoundingClientRect().width;
    var ratio = window.devicePixelRatio || 1;
    var free = box * ratio / GAME_W;
    var whole = Math.floor(free + 1e-6);
    var sharp = whole >= 1 && whole / free >= LEAST_WHOLE_FILL;
    if (sharp && whole < free - 1e-6) canvas.style.width = (whole * GAME_W / ratio) + 'px';
    var rendering = sharp ? 'pixelated' : '';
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
