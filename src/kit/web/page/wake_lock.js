// The screen stays awake while the game runs: the browser lets go of the
// lock whenever the tab is hidden, and the page takes it again when the tab
// is back in front; once the game has ended, the screen may sleep.
(function () {
  'use strict';
  var awake = { lock: null, ended: false };
  // Some browsers give the lock only after the player has done something.
  var PLAYER_EVENTS = ['click', 'keydown', 'touchend'];

  function keepAwake() {
    if (awake.ended || awake.lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      if (awake.ended) { lock.release(); return; }
      awake.lock = lock;
      lock.addEventListener('release', function () { awake.lock = null; });
    }, function () { /* refused (no screen, low battery): the game plays on */ });
  }

  keepAwake();
  document.addEventListener('visibilitychange', keepAwake);
  PLAYER_EVENTS.forEach(function (type) { window.addEventListener(type, keepAwake, true); });
  document.addEventListener('sonabel-ended', function () {
    awake.ended = true;
    if (awake.lock) awake.lock.release();
  });
})();
