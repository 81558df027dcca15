// The browser's side of the game's desktop services, loaded before the game
// (emscripten's --pre-js): the file chooser, the message dialog, opening a
// written page in a new tab, and the page shown when the game has ended.
//
// The game's C++ side (desktop_web.cpp) starts each service and then keeps
// its own frame loop going, asking here on every frame whether the player
// has answered: nothing in the game waits on the browser but for a frame.
//
// The page may style the elements made here by their ids: #sonabel-message
// (a <dialog>), #sonabel-sheet (a <dialog>: the sheet offered while the
// game asks for a file), #sonabel-ended; the chooser is an <input
// type=file> of class sonabel-unseen.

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
        // the file system keeps the read bytes themselves: a song is in
        // the tab once, not twice until the copy's garbage is collected
        FS.writeFile(path, new Uint8Array(buffer), { canOwn: true });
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

  // ---- the sheet over the game while it asks for a file
  var sheet = { dialog: null, onKey: null };
  var DEMO_SONG = 'songs/demo_song.mp3';

  function sheetButton(label, name, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', name);
    b.addEventListener('click', action);
    return b;
  }

  function closeSheet() {
    if (sheet.onKey) {
      window.removeEventListener('keydown', sheet.onKey, true);
      window.removeEventListener('keyup', sheet.onKey, true);
    }
    sheet.onKey = null;
    var dialog = sheet.dialog;
    sheet.dialog = null;
    if (dialog && dialog.open) dialog.close();
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.focus({ preventScroll: true });
  }

  // The sheet's buttons answer while the browser's chooser is up too: a
  // browser may close its chooser without a word.
  function sheetAnswers() { return chooser.state === 'sheet' || chooser.state === 'open'; }

  function cancelSheet() {
    if (!sheetAnswers()) return;
    closeSheet();
    chooser.state = 'cancelled';
  }

  // The player's own file: the browser's chooser, from this click.
  function openBrowserChooser() {
    if (!sheetAnswers() || !chooser.input) return;
    chooser.state = 'open';
    try {
      if (typeof chooser.input.showPicker === 'function') chooser.input.showPicker();
      else chooser.input.click();
    } catch (e) {
      // showPicker refuses outside the player's gesture; click() then
      // tries the older way.
      try {
        chooser.input.click();
      } catch (e2) {
        err('sonabel: the file chooser could not be opened: ' + e2);
        closeSheet();
        chooser.state = 'cancelled';
      }
    }
  }

  // The demo song, handed to the game as a chosen file of that name.
  function takeDemoSong(serial) {
    if (!sheetAnswers()) return;
    chooser.state = 'reading';
    closeSheet();
    fetch(DEMO_SONG).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.blob();
    }).then(function (blob) {
      if (serial !== chooser.serial) return;
      storeChosen(new File([blob], DEMO_SONG.split('/').pop()), serial);
    }).catch(function (e) {
      if (serial !== chooser.serial) return;
      err('sonabel: the demo song could not be fetched: ' + e);
      chooser.state = 'cancelled';
    });
  }

  function showSheet(serial, offerDemo) {
    closeSheet();
    var dialog = element('sonabel-sheet', 'dialog');
    dialog.textContent = '';
    dialog.setAttribute('aria-labelledby', 'sonabel-sheet-caption');
    var caption = document.createElement('p');
    caption.id = 'sonabel-sheet-caption';
    caption.className = 'caption';
    caption.textContent = '曲を選ぶ / Choose a song';
    dialog.appendChild(caption);
    var choose = sheetButton('音楽ファイルを選ぶ / Choose a music file', 'Choose a music file', openBrowserChooser);
    choose.id = 'sonabel-sheet-choose';
    dialog.appendChild(choose);
    if (offerDemo) {
      var demo = sheetButton('お試しの曲 / Demo song', 'Demo song', function () { takeDemoSong(serial); });
      demo.id = 'sonabel-sheet-demo';
      dialog.appendChild(demo);
    }
    var cancel = sheetButton('キャンセル / Cancel', 'Cancel', cancelSheet);
    cancel.id = 'sonabel-sheet-cancel';
    dialog.appendChild(cancel);
    // Escape, and a browser's own way of closing a dialog, cancel.
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      cancelSheet();
    });
    // The sheet's keys are not the game's: caught before the game's own
    // handling (which would also cancel the browser's default action, the
    // focused button's click). Return and Space click the focused button
    // as the browser's own action; the arrows move between the buttons.
    sheet.onKey = function (e) {
      if (e.key === 'F11') return;
      if (e.type === 'keyup') {
        // Space clicks a button on its release; other releases stay the
        // game's, so no key it saw pressed stays held.
        if (e.key === ' ') e.stopImmediatePropagation();
        return;
      }
      e.stopImmediatePropagation();
      if (e.key === 'ArrowUp' || e.key === 'ArrowLeft') {
        e.preventDefault();
        module.sheetKey('previous');
      } else if (e.key === 'ArrowDown' || e.key === 'ArrowRight') {
        e.preventDefault();
        module.sheetKey('next');
      } else if (e.key === 'Escape') {
        e.preventDefault();
        cancelSheet();
      }
    };
    window.addEventListener('keydown', sheet.onKey, true);
    window.addEventListener('keyup', sheet.onKey, true);
    sheet.dialog = dialog;
    if (typeof dialog.showModal === 'function') dialog.showModal(); else dialog.setAttribute('open', '');
    choose.focus();
  }

  // ---- the offer of a new tab that the browser refused to open by itself
  // The new tab has read the page long before then.
  var TAB_READ_MS = 120000;
  function forgetLater(url) { setTimeout(function () { URL.revokeObjectURL(url); }, TAB_READ_MS); }

  function offerTab(url) {
    var dialog = element('sonabel-share', 'dialog');
    dialog.textContent = '';
    dialog.setAttribute('aria-labelledby', 'sonabel-share-caption');
    var caption = document.createElement('p');
    caption.id = 'sonabel-share-caption';
    caption.className = 'caption';
    caption.textContent = 'シェアのページを新しいタブで開きます / The share page opens in a new tab';
    var onKey = null;
    var close = function () {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('keyup', onKey, true);
      if (dialog.open) dialog.close();
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus({ preventScroll: true });
    };
    // From the button's own click: the player's gesture.
    var open = sheetButton('開く / Open', 'Open the share page', function () {
      window.open(url, '_blank');
      forgetLater(url);
      close();
    });
    open.id = 'sonabel-share-open';
    var dismiss = sheetButton('閉じる / Close', 'Close', function () {
      URL.revokeObjectURL(url);
      close();
    });
    dialog.appendChild(caption);
    dialog.appendChild(open);
    dialog.appendChild(dismiss);
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      dismiss.click();
    });
    // The offer's keys are not the game's (as on the sheet): Return and
    // Space click the focused button as the browser's own action.
    onKey = function (e) {
      if (e.key === 'F11') return;
      e.stopImmediatePropagation();
      if (e.type === 'keydown' && e.key === 'Escape') {
        e.preventDefault();
        dismiss.click();
      }
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('keyup', onKey, true);
    if (typeof dialog.showModal === 'function') dialog.showModal(); else dialog.setAttribute('open', '');
    open.focus();
  }

  var module = {
    // The address of the page last opened in a new tab.
    lastOpened: null,

    // The game asks for a file: the page's own sheet over the game offers
    // the browser's file chooser (for these extensions, ".mp3,.wav"), the
    // demo song, and cancel. The chooser opens from the sheet button's own
    // click, which a key, a tap or a mouse sends while the player's event
    // is being dispatched: a browser that opens a chooser only then
    // (Safari) opens it too.
    openChooser: function (accept) {
      var serial = ++chooser.serial;
      if (chooser.input) chooser.input.remove();
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = accept;
      input.id = 'sonabel-chooser';
      // In the document but out of sight (some browsers open no chooser
      // for an input that is not rendered at all).
      input.className = 'sonabel-unseen';
      input.tabIndex = -1;
      document.body.appendChild(input);
      chooser.input = input;
      chooser.state = 'sheet';
      chooser.path = '';
      input.addEventListener('change', function () {
        if (serial !== chooser.serial || chooser.state !== 'open') return;
        var file = input.files && input.files[0];
        closeSheet();
        if (!file) { chooser.state = 'cancelled'; return; }
        chooser.state = 'reading';
        storeChosen(file, serial);
      });
      input.addEventListener('cancel', function () {
        if (serial !== chooser.serial || chooser.state !== 'open') return;
        closeSheet();
        chooser.state = 'cancelled';
      });
      showSheet(serial, /(^|,)\.mp3(,|$)/.test(accept) || accept === '');
      // Inside the sheet, which is all of the page that is not inert
      // while it is up.
      sheet.dialog.appendChild(input);
    },
    // The sheet's answer to a key of a controller (the keyboard's reach the
    // sheet as the browser's own key events): 'previous', 'next', 'press'
    // (the focused button), 'cancel'.
    sheetKey: function (what) {
      if (!sheet.dialog || !sheet.dialog.open) return;
      var buttons = Array.prototype.slice.call(sheet.dialog.querySelectorAll('button'));
      var at = buttons.indexOf(document.activeElement);
      if (what === 'previous' || what === 'next') {
        var step = what === 'next' ? 1 : buttons.length - 1;
        buttons[((at < 0 ? 0 : at) + step) % buttons.length].focus();
      } else if (what === 'press') {
        var button = buttons[at] || buttons[0];
        // A controller's press is no gesture of the player's to any
        // browser, and no browser opens its chooser without one: the sheet
        // says how to open it instead.
        if (button.id === 'sonabel-sheet-choose' && navigator.userActivation && !navigator.userActivation.isActive) {
          sheet.dialog.querySelector('.caption').textContent =
            'ファイルはタップ・クリック・Enter で選べます / Tap, click or press Enter to choose a file';
          return;
        }
        button.click();
      } else if (what === 'cancel') {
        cancelSheet();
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
      closeSheet();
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
      this.lastOpened = url;
      // WebKit (Safari) opens a new tab only while the player's own click,
      // key or touch is being dispatched, and the game asks for it a frame
      // later: refused there, the page offers a button whose click opens it.
      if (!window.open(url, '_blank')) offerTab(url);
      else forgetLater(url);
      return url;
    },

    // The game is over: the page says so and offers another game. A game
    // that could not go on (it could not be loaded, or it aborted) says
    // why, and offers to load it again.
    ended: function (status, reason) {
      var canvas = document.getElementById('canvas');
      var box = element('sonabel-ended', 'div');
      if (canvas) {
        // In the game's place.
        canvas.style.display = 'none';
        if (canvas.parentNode && box.parentNode !== canvas.parentNode) canvas.parentNode.insertBefore(box, canvas);
      }
      // No "loading" left on show.
      var loading = document.getElementById('status');
      if (loading) loading.remove();
      box.textContent = '';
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
    }
  };
  return module;
})();

Module['onExit'] = function (status) { sonabelDesktop.ended(status); };
// A game that could not be loaded, or that aborted (its memory gone even
// for its own end), is over too, and the page says why.
Module['onAbort'] = function (what) { sonabelDesktop.ended(1, String(what)); };

// The game's end unwinds its stack with emscripten's ExitStatus. Where the
// end came in a frame the game waited for (a key, a frame), nothing of
// emscripten's catches it on the way out: it is the end, not an error, and
// the browser need not report it as one.
(function () {
  'use strict';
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

// The tab's sound starts suspended until the player does something: it is
// resumed inside a click, a key or the end of a touch, the events every
// browser counts as the player's own (Safari on an iPhone does not count
// the start of a touch or a mouse button going down).
(function () {
  'use strict';
  var RESUMING_EVENTS = ['click', 'keydown', 'keyup', 'touchend', 'mouseup', 'pointerup'];
  function resumeSound() {
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  RESUMING_EVENTS.forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });
})();
// SDL's sound hands its context to emscripten's resumer, which listens for
// the start of a touch and a mouse button going down; the listeners above
// do its work.
autoResumeAudioContext = function () {};
