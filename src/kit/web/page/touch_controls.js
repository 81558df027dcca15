// The page on a phone or a tablet: touch mode (a coarse pointer, or the
// first touch), the Back and Share buttons beside the game, the full-screen
// button and the help.
(function () {
  'use strict';
  var root = document.documentElement;
  // Back and Share press Escape and Space, held long enough that a game
  // busy drawing a frame still sees the key down.
  var PRESS_MS = 100;
  var BUTTONS = [['touch-back', 0], ['touch-share', 1]];

  // The picture's size follows the page's layout; the game hears of a new
  // one as of a resized window.
  function refit() { window.dispatchEvent(new Event('resize')); }
  function touchMode() {
    if (root.classList.contains('touch')) return;
    root.classList.add('touch');
    refit();
  }

  // The key of one of the page's buttons (desktop_web.cpp), pressed now and
  // let go PRESS_MS later.
  function presser(which) {
    var releasing = 0;
    return function () {
      if (typeof Module._sonabel_page_button !== 'function') return;
      if (releasing) clearTimeout(releasing);
      Module._sonabel_page_button(which, 1);
      releasing = setTimeout(function () {
        releasing = 0;
        Module._sonabel_page_button(which, 0);
      }, PRESS_MS);
    };
  }

  // The key goes when the finger is lifted over the button (the end of a
  // touch is the player's gesture, which the share page's new tab needs),
  // or on a click without a pointer (a key, a screen reader).
  function gameButton(id, which) {
    var button = document.getElementById(id);
    var press = presser(which);
    button.addEventListener('pointerup', function (e) {
      var box = button.getBoundingClientRect();
      if (e.clientX >= box.left && e.clientX <= box.right && e.clientY >= box.top && e.clientY <= box.bottom) press();
      button.blur();
    });
    button.addEventListener('click', function (e) { if (e.detail === 0) press(); });
  }

  // Older Safari has the full-screen calls only under WebKit's prefix.
  function fullScreenButton() {
    var button = document.getElementById('touch-full-screen');
    if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) button.hidden = true;
    button.addEventListener('click', function () {
      if (document.fullscreenElement || document.webkitFullscreenElement) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      } else {
        var ask = root.requestFullscreen || root.webkitRequestFullscreen;
        var asked = ask.call(root, { navigationUI: 'hide' });
        if (asked && asked.catch) asked.catch(function () {});
      }
      button.blur();
    });
  }

  function helpButton() {
    var help = document.getElementById('help');
    var button = document.getElementById('touch-help-button');
    button.addEventListener('click', function () {
      var open = help.classList.toggle('open');
      button.setAttribute('aria-expanded', open ? 'true' : 'false');
    });
  }

  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) touchMode();
  // Passive: the touch stays the browser's too (its click follows).
  window.addEventListener('touchstart', touchMode, { capture: true, passive: true });
  BUTTONS.forEach(function (entry) { gameButton(entry[0], entry[1]); });
  fullScreenButton();
  helpButton();
})();
