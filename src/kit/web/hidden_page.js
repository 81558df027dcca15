// A hidden page holds the game and its sound together. The browser gives a
// hidden tab no animation frames, so the game stands still at its next
// frame (frame_waits.cpp waits for the page to be shown again); the tab's
// sound would go on alone, and the chart would trail its song for the rest
// of the play. So the sound's context is suspended while the page is hidden
// and resumed when it is shown: the music, the title's and the menu's
// sounds go on from where they stood, with the game.
// Relies on emscripten's own: Module['SDL2'].audioContext (SDL's sound)
(function () {
  'use strict';
  var held = false;  // suspended here, not by the browser's autoplay rule

  function context() {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  }

  function follow() {
    var c = context();
    if (!c) return;
    if (document.hidden) {
      if (c.state === 'running') {
        held = true;
        c.suspend();
      }
    } else if (held) {
      // Only a context this page held: one the player has not yet let
      // start stays as the browser keeps it.
      held = false;
      c.resume();
    }
  }

  document.addEventListener('visibilitychange', follow);
})();
