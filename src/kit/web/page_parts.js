// The browser's side of the game's desktop services, loaded before the game
// (emscripten's --pre-js), one concern a file: the file sheet and the
// browser's chooser (file_sheet.js), the message dialog
// (message_dialog.js), a written page in a new tab (share_tab.js), the page
// shown when the game has ended (game_end.js) and the sound's start
// (sound_resume.js). This file holds the object the game's C++ side
// (desktop_web.cpp) calls, and what those files share.
//
// The C++ side starts each service and then keeps its own frame loop
// going, asking here on every frame whether the player has answered:
// nothing in the game waits on the browser but for a frame.
//
// The page may style the elements made here by their ids: #sonabel-message
// (a <dialog>), #sonabel-sheet (a <dialog>: the sheet offered while the
// game asks for a file), #sonabel-share (a <dialog>: the share page offered
// where the browser would not open it), #sonabel-ended; the chooser is an
// <input type=file> of class sonabel-unseen.
// Relies on emscripten's own: err (the game's error print)

// The services the game calls, each added by its file.
var sonabelDesktop = {};

var sonabelPage = (function () {
  'use strict';
  var script = typeof document !== 'undefined' && document.currentScript;
  // Waits between the tries of a file the network did not bring.
  var RETRY_MS = [2000, 5000, 15000, 30000];

  function tryLoading(what, load, attempt) {
    load().catch(function (e) {
      var delay = RETRY_MS[Math.min(attempt, RETRY_MS.length - 1)];
      err('sonabel: ' + what + ' could not be loaded (' + e + '); trying again in ' + delay / 1000 + ' s');
      setTimeout(function () { tryLoading(what, load, attempt + 1); }, delay);
    });
  }

  return {
    // The build's mark the page gave the game's script (sonabel.js?v=BUILD):
    // the files the page brings later are asked for with it, as the page's
    // other files are (page_files.js), so that the offline copy never mixes
    // two builds.
    buildMark: script && script.src ? new URL(script.src).search : '',

    // A file the page brings once the game has started (its first wait
    // hands the tab back, and the title's first frame is not held up):
    // LOAD gives a promise that ends when the file is where the game looks
    // for it; while the network is away it is tried again, later and later.
    // WHAT names the file in the console's notes.
    loadAfterStart: function (what, load) {
      Module['postRun'] = Module['postRun'] || [];
      Module['postRun'].push(function () { tryLoading(what, load, 0); });
    },

    // A file the page brings when it finds it needs it: LOAD as for
    // loadAfterStart, started now and tried again while the network is away.
    keepTrying: function (what, load) { tryLoading(what, load, 0); },

    // The element of that id, made (and put in the page) when missing.
    element: function (id, tag) {
      var e = document.getElementById(id);
      if (!e) {
        e = document.createElement(tag);
        e.id = id;
        document.body.appendChild(e);
      }
      return e;
    },

    // A button of one of the page's dialogs: its label, its name to a
    // screen reader, what its click does.
    button: function (label, name, action) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.setAttribute('aria-label', name);
      b.addEventListener('click', action);
      return b;
    },

    // A dialog over the game; a browser without modal dialogs shows it in
    // the page.
    showModal: function (dialog) {
      if (typeof dialog.showModal === 'function') dialog.showModal(); else dialog.setAttribute('open', '');
    },

    // The keys while a dialog is over the game, the same for every dialog
    // (the song sheet, the message, the share offer): caught before the
    // game's own handling, which would also cancel the browser's own
    // action. KEYS maps the browser's names of keys to what they do on
    // this dialog; any other key keeps the browser's own action (Return
    // and Space click the focused button, Tab moves the focus) and never
    // reaches the game. F11 stays the full-screen key. A key's release
    // is the dialog's when its press was (Space clicks a button on its
    // release); a key held from before the dialog does nothing on it, and
    // its release stays the game's, so that no key the game saw pressed
    // stays held. Gives the function
    // that lets the keys go again.
    captureKeys: function (keys) {
      var pressed = {};
      function onKey(e) {
        if (e.key === 'F11') return;
        if (e.type === 'keyup') {
          if (!pressed[e.key]) return;
          delete pressed[e.key];
          e.stopImmediatePropagation();
          return;
        }
        e.stopImmediatePropagation();
        if (e.repeat && !pressed[e.key]) {
          // a key held from before the dialog answers nothing on it
          e.preventDefault();
          return;
        }
        pressed[e.key] = true;
        var action = keys[e.key];
        if (action) {
          e.preventDefault();
          action();
        }
      }
      window.addEventListener('keydown', onKey, true);
      window.addEventListener('keyup', onKey, true);
      return function () {
        window.removeEventListener('keydown', onKey, true);
        window.removeEventListener('keyup', onKey, true);
      };
    },

    // The game's keys go to the game again.
    focusGame: function () {
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus({ preventScroll: true });
    }
  };
})();
