// The tab's sound starts suspended until the player does something: it is
// resumed inside a click, a key or the end of a touch, the events every
// browser counts as the player's own (Safari on an iPhone does not count
// the start of a touch or a mouse button going down).
// Relies on emscripten's own: autoResumeAudioContext, Module['SDL2'].audioContext (SDL's sound and its resumer)
(function () {
  'use strict';
  var RESUMING_EVENTS = ['click', 'keydown', 'keyup', 'touchend', 'mouseup', 'pointerup'];
  // Safari on iOS leaves a context "interrupted" after a call or a trip to
  // another app (a state of its own, WebKit bug 206695); the player's next
  // touch resumes it as it does a suspended one.
  var WAITING_STATES = ['suspended', 'interrupted'];
  function resumeSound() {
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (context && WAITING_STATES.indexOf(context.state) >= 0) context.resume();
  }
  RESUMING_EVENTS.forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });
  // Safari (16.4 on) takes the page's word for what its sound is: the
  // game's music is media, as a music player's is. Other browsers have no
  // such setting.
  if (navigator.audioSession) navigator.audioSession.type = 'playback';
})();
// SDL's sound hands its context to emscripten's resumer, which listens for
// the start of a touch and a mouse button going down; the listeners above
// do its work, so emscripten's is made to do nothing.
autoResumeAudioContext = function () {};
