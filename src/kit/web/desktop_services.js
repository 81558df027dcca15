// The browser's side of the game's desktop services, loaded before the game
// (emscripten's --pre-js): the file chooser, the message dialog, opening a
// written page in a new tab, and the page shown when the game has ended.
//
// The game's C++ side (desktop_web.cpp) starts each service and then keeps
// its own frame loop going, asking here on every frame whether the player
// has answered: nothing in the game waits on the browser but for a frame.
//
// The page may style the elements made here by their ids: #sonabel-message
// (a <dialog>), #sonabel-ended; the chooser is a hidden <input type=file>.

var sonabelDesktop = (function () {
  'use strict';
  var chooser = { state: 'idle', path: '', input: null, serial: 0 };
  var message = { open: false, dialog: null };
  var MUSIC_FOLDER = '/music';

  function element(id, tag) {
    var e = document.getElementById(id);
    if (!e) {
      e = document.createElement(tag);
      e.id = id;
      document.body.appendChild(e);
    }
    return e;
  }

  // A chosen file goes into the virtual file system under its own name, in
  // a folder that holds only it: the one chosen before is gone, and its
  // memory with it.
  function storeChosen(file, serial) {
    file.arrayBuffer().then(function (buffer) {
      if (serial !== chooser.serial) return;
      try {
        FS.mkdirTree(MUSIC_FOLDER);
        FS.readdir(MUSIC_FOLDER).forEach(function (name) {
          if (name !== '.' && name !== '..') FS.unlink(MUSIC_FOLDER + '/' + name);
        });
        var path = MUSIC_FOLDER + '/' + file.name;
        FS.writeFile(path, new Uint8Array(buffer));
        chooser.path = path;
        chooser.state = 'chosen';
      } catch (e) {
        err('sonabel: the chosen file could not be stored: ' + e);
        chooser.state = 'cancelled';
      }
    }, function (e) {
      if (serial !== chooser.serial) return;
      err('sonabel: the chosen file could not be read: ' + e);
      chooser.state = 'cancelled';
    });
  }

  return {
    // The address of the page last opened in a new tab.
    lastOpened: null,

    // Opens the browser's file chooser for these extensions (".mp3,.wav").
    // Called while the player's key press still counts as their gesture.
    openChooser: function (accept) {
      var serial = ++chooser.serial;
      if (chooser.input) chooser.input.remove();
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = accept;
      input.id = 'sonabel-chooser';
      input.style.display = 'none';
      document.body.appendChild(input);
      chooser.input = input;
      chooser.state = 'open';
      chooser.path = '';
      input.addEventListener('change', function () {
        if (serial !== chooser.serial || chooser.state !== 'open') return;
        var file = input.files && input.files[0];
        if (!file) { chooser.state = 'cancelled'; return; }
        chooser.state = 'reading';
        storeChosen(file, serial);
      });
      input.addEventListener('cancel', function () {
        if (serial === chooser.serial && chooser.state === 'open') chooser.state = 'cancelled';
      });
      try {
        input.click();
      } catch (e) {
        err('sonabel: the file chooser could not be opened: ' + e);
        chooser.state = 'cancelled';
      }
    },
    // 0 while the chooser is open or the file is being read, 1 once a file
    // is in the virtual file system (chosenPath), -1 when cancelled.
    chooserAnswer: function () {
      if (chooser.state === 'chosen') return 1;
      if (chooser.state === 'cancelled' || chooser.state === 'idle') return -1;
      return 0;
    },
    chosenPath: function () { return chooser.path; },
    closeChooser: function () {
      chooser.serial++;
      chooser.state = 'idle';
      if (chooser.input) chooser.input.remove();
      chooser.input = null;
    },

    // The game's message over the game: its text, its caption and an OK
    // button; Return or Escape closes it as OK does.
    showMessage: function (text, caption) {
      var dialog = element('sonabel-message', 'dialog');
      dialog.textContent = '';
      var title = document.createElement('p');
      title.className = 'caption';
      title.textContent = caption;
      var body = document.createElement('p');
      body.className = 'text';
      body.textContent = text;
      var form = document.createElement('form');
      form.method = 'dialog';
      var ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.value = 'ok';
      form.appendChild(ok);
      dialog.appendChild(title);
      dialog.appendChild(body);
      dialog.appendChild(form);
      message.dialog = dialog;
      message.open = true;
      var close = function () {
        if (!message.open) return;
        message.open = false;
        window.removeEventListener('keydown', onKey, true);
        if (dialog.open) dialog.close();
      };
      // Caught before the game's own key handling, so the key that closes
      // the box is not also a key for the game.
      var onKey = function (e) {
        if (e.key === 'Enter' || e.key === 'Escape' || e.key === ' ') {
          e.preventDefault();
          e.stopImmediatePropagation();
          close();
        }
      };
      window.addEventListener('keydown', onKey, true);
      dialog.addEventListener('close', close, { once: true });
      if (typeof dialog.showModal === 'function') dialog.showModal(); else dialog.setAttribute('open', '');
      ok.focus();
    },
    messageOpen: function () { return message.open ? 1 : 0; },

    // A page the game wrote, shown in a new tab as a browser shows a local
    // file: from the file's own bytes, as HTML in UTF-8.
    openInNewTab: function (bytes) {
      var blob = new Blob([bytes], { type: 'text/html;charset=utf-8' });
      var url = URL.createObjectURL(blob);
      var tab = window.open(url, '_blank');
      this.lastOpened = url;
      if (!tab) {
        // A browser that refused the new tab: a link the player can follow.
        var link = element('sonabel-opened', 'a');
        link.href = url;
        link.target = '_blank';
        link.textContent = 'Twitter.html';
      }
      // The new tab has read it long before then.
      setTimeout(function () { URL.revokeObjectURL(url); }, 120000);
      return url;
    },

    // The game is over: the page says so and offers another game.
    ended: function (status) {
      var canvas = document.getElementById('canvas');
      var box = element('sonabel-ended', 'div');
      if (canvas) {
        // In the game's place.
        canvas.style.display = 'none';
        if (canvas.parentNode && box.parentNode !== canvas.parentNode) canvas.parentNode.insertBefore(box, canvas);
      }
      box.textContent = '';
      var text = document.createElement('p');
      text.textContent = status === 0 ? 'ゲームを終了しました。 The game has ended.'
        : 'ゲームはエラーで終了しました。 The game ended with an error.';
      var again = document.createElement('button');
      again.textContent = 'もう一度遊ぶ / Play again';
      again.addEventListener('click', function () { window.location.reload(); });
      box.appendChild(text);
      box.appendChild(again);
      box.style.display = '';
      document.title = document.title + ' (ended)';
      again.focus();
    }
  };
})();

Module['onExit'] = function (status) { sonabelDesktop.ended(status); };
// A game that aborted (its memory gone even for its own end) is over too.
Module['onAbort'] = function () { sonabelDesktop.ended(1); };

// The game's end unwinds its stack with emscripten's ExitStatus. Where the
// end came in a frame the game waited for (a key, a frame), nothing of
// emscripten's catches it on the way out: it is the end, not an error, and
// the browser need not report it as one.
(function () {
  'use strict';
  var isExit = function (e) { return e && e.name === 'ExitStatus'; };
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });
})();
