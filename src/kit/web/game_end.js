// The game's end in the browser build: the page says the game has ended
// and offers another game; a game that could not go on (it could not be
// loaded, or it aborted with its memory gone even for its own end) says
// why and offers to load it again.
// Relies on emscripten's own: ExitStatus, Asyncify.handleAsync, Asyncify.handleSleep (the game's end, the waits' resume)
(function () {
  'use strict';

  // The box in the game's place, and nothing left saying "loading".
  function endedBox() {
    var canvas = document.getElementById('canvas');
    var box = sonabelPage.element('sonabel-ended', 'div');
    if (canvas) {
      canvas.style.display = 'none';
      if (canvas.parentNode && box.parentNode !== canvas.parentNode) canvas.parentNode.insertBefore(box, canvas);
    }
    var loading = document.getElementById('status');
    if (loading) loading.remove();
    box.textContent = '';
    return box;
  }

  sonabelDesktop.ended = function (status, reason) {
    var box = endedBox();
    var text = document.createElement('p');
    var again = document.createElement('button');
    if (reason) {
      text.textContent = 'ゲームはエラーで止まりました。 The game cannot go on: ' + reason;
      again.textContent = 'もう一度読み込む / Try again';
    } else {
      text.textContent = status === 0 ? 'ゲームを終了しました。 The game has ended.'
        : 'ゲームはエラーで終了しました。 The game ended with an error.';
      again.textContent = 'もう一度遊ぶ / Play again';
    }
    again.addEventListener('click', function () { window.location.reload(); });
    box.appendChild(text);
    box.appendChild(again);
    box.style.display = '';
    document.title = document.title + ' (ended)';
    document.dispatchEvent(new Event('sonabel-ended'));
    again.focus();
  };

  Module['onExit'] = function (status) { sonabelDesktop.ended(status); };
  Module['onAbort'] = function (what) { sonabelDesktop.ended(1, String(what)); };

  // The game's end unwinds its stack with emscripten's ExitStatus. Where the
  // end came in a frame the game waited for (a key, a frame), nothing of
  // emscripten's catches it on the way out: it is the end, not an error, and
  // the browser need not report it as one.
  var isExit = function (e) { return e && e.name === 'ExitStatus'; };
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });
  // Firefox reports a rejected promise in its console even when the page
  // cancels the report, and the game's waits (EM_ASYNC_JS) resume it from a
  // promise: the end that comes back through one stops there, as it does in
  // emscripten's own timers. Any other error goes on as before.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    Asyncify.handleAsync = function (startAsync) {
      return Asyncify.handleSleep(function (wakeUp) {
        startAsync().then(function (value) {
          try {
            wakeUp(value);
          } catch (e) {
            if (!isExit(e)) throw e;
          }
        });
      });
    };
  });
})();
