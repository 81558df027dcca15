// The open-file dialog of the browser build: the page's sheet over the
// game offers the browser's file chooser, the demo song and cancel, and a
// chosen file goes into the virtual file system, where the game reads it as
// a desktop path (desktop_web.cpp asks here every frame).
// Relies on emscripten's own: err (the game's error print)
//
// The chooser's states (chooser.state), what the game is answered in each
// (chooserAnswer: 0 wait, 1 a file, -1 none) and what the player's keys,
// clicks and touches do there. The keyboard's keys come as the browser's own
// events, a controller's from the game by the same names (sheetKey); a
// click or a tap presses the button under it.
//
//   state      sheet  answer  Return / Space, click, tap      arrows      Escape
//   idle       -      -1      the game's                      the game's  the game's
//   sheet      up     0       on "choose a music file": the   the focus   -> cancelled
//                             browser's chooser (-> open; a   round the
//                             controller's press only says    buttons
//                             how); "demo song" -> reading;
//                             "cancel" -> cancelled
//   open       up     0       as on the sheet (a browser may close its chooser without a word);
//                             the chooser's file -> reading, its cancel or no file -> cancelled
//   reading    -      0       the game's; the file stored -> chosen, not readable -> cancelled
//   chosen     -      1       the game's; the game takes chosenPath and closes the chooser (-> idle)
//   cancelled  -      -1      the game's; the game closes the chooser (-> idle)
//
// A new request (openChooser) goes to sheet from any state, and closing
// (closeChooser) to idle; a file or a demo song still on its way from an
// older request is dropped (chooser.serial).
(function () {
  'use strict';
  var chooser = { state: 'idle', path: '', input: null, serial: 0 };
  var sheet = { dialog: null, releaseKeys: null };
  // state -> the sheet is up and answers, what the game is answered
  var STATES = {
    idle: { sheet: false, answer: -1 },
    sheet: { sheet: true, answer: 0 },
    open: { sheet: true, answer: 0 },
    reading: { sheet: false, answer: 0 },
    chosen: { sheet: false, answer: 1 },
    cancelled: { sheet: false, answer: -1 }
  };
  var MUSIC_FOLDER = '/music';
  var DEMO_SONG = 'songs/demo_song.mp3';
  // What a key does on the sheet, by the browser's names of the keys: the
  // keyboard's come as the browser's own events, a controller's from the
  // game by the same names (desktop_web.cpp). Return on the keyboard stays
  // the browser's own click of the focused button: the player's gesture,
  // which the chooser needs.
  var SHEET_KEYS = {
    ArrowUp: 'previous', ArrowLeft: 'previous', ArrowDown: 'next', ArrowRight: 'next',
    Enter: 'press', Escape: 'cancel'
  };

  // A chosen file goes into the virtual file system under its own name, in
  // a folder that holds only it: the one chosen before is gone. The file
  // system reads it from the browser's File in slices (paged_files.js): the
  // song is not copied into the tab.
  function storeChosen(file, serial) {
    var path = MUSIC_FOLDER + '/' + file.name;
    try {
      FS.mkdirTree(MUSIC_FOLDER);
      FS.readdir(MUSIC_FOLDER).forEach(function (name) {
        if (name !== '.' && name !== '..') FS.unlink(MUSIC_FOLDER + '/' + name);
      });
    } catch (e) {
      err('sonabel: the chosen file could not be stored: ' + e);
      chooser.state = 'cancelled';
      return;
    }
    sonabelFiles.attach(path, file).then(function () {
      if (serial !== chooser.serial) return;
      chooser.path = path;
      chooser.state = 'chosen';
    }, function (e) {
      if (serial !== chooser.serial) return;
      err('sonabel: the chosen file could not be read: ' + e);
      try { FS.unlink(path); } catch (e2) { /* never made */ }
      chooser.state = 'cancelled';
    });
  }

  function closeSheet() {
    if (sheet.releaseKeys) sheet.releaseKeys();
    sheet.releaseKeys = null;
    var dialog = sheet.dialog;
    sheet.dialog = null;
    if (dialog && dialog.open) dialog.close();
    sonabelPage.focusGame();
  }

  // The sheet's buttons answer while the browser's chooser is up too: a
  // browser may close its chooser without a word.
  function sheetAnswers() { return STATES[chooser.state].sheet; }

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

  // The focus one button on, or one back, round the sheet.
  function moveFocus(what) {
    var buttons = Array.prototype.slice.call(sheet.dialog.querySelectorAll('button'));
    var at = buttons.indexOf(document.activeElement);
    var step = what === 'next' ? 1 : buttons.length - 1;
    buttons[((at < 0 ? 0 : at) + step) % buttons.length].focus();
  }

  // The sheet's keys on the keyboard (sonabelPage.captureKeys): the arrows
  // move round the buttons and Escape cancels; Return and Space click the
  // focused button as the browser's own action.
  function keyboardKeys() {
    var keys = {};
    Object.keys(SHEET_KEYS).forEach(function (key) {
      var what = SHEET_KEYS[key];
      if (what === 'previous' || what === 'next') keys[key] = function () { moveFocus(what); };
      else if (what === 'cancel') keys[key] = cancelSheet;
    });
    return keys;
  }

  function sheetCaption() {
    var caption = document.createElement('p');
    caption.id = 'sonabel-sheet-caption';
    caption.className = 'caption';
    caption.textContent = '曲を選ぶ / Choose a song';
    return caption;
  }

  function showSheet(serial, offerDemo) {
    closeSheet();
    var dialog = sonabelPage.element('sonabel-sheet', 'dialog');
    dialog.textContent = '';
    dialog.setAttribute('aria-labelledby', 'sonabel-sheet-caption');
    dialog.appendChild(sheetCaption());
    var choose = sonabelPage.button('音楽ファイルを選ぶ / Choose a music file', 'Choose a music file', openBrowserChooser);
    choose.id = 'sonabel-sheet-choose';
    dialog.appendChild(choose);
    if (offerDemo) {
      var demo = sonabelPage.button('お試しの曲 / Demo song', 'Demo song', function () { takeDemoSong(serial); });
      demo.id = 'sonabel-sheet-demo';
      dialog.appendChild(demo);
    }
    var cancel = sonabelPage.button('キャンセル / Cancel', 'Cancel', cancelSheet);
    cancel.id = 'sonabel-sheet-cancel';
    dialog.appendChild(cancel);
    // Escape, and a browser's own way of closing a dialog, cancel.
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      cancelSheet();
    });
    sheet.releaseKeys = sonabelPage.captureKeys(keyboardKeys());
    sheet.dialog = dialog;
    sonabelPage.showModal(dialog);
    choose.focus();
  }

  // The browser's chooser, out of sight, for these extensions.
  function chooserInput(accept, serial) {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.id = 'sonabel-chooser';
    // In the document but out of sight (some browsers open no chooser
    // for an input that is not rendered at all).
    input.className = 'sonabel-unseen';
    input.tabIndex = -1;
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
    return input;
  }

  // The game asks for a file: the page's own sheet over the game offers the
  // browser's file chooser (for these extensions, ".mp3,.wav"), the demo
  // song, and cancel. The chooser opens from the sheet button's own click,
  // which a key, a tap or a mouse sends while the player's event is being
  // dispatched: a browser that opens a chooser only then (Safari) opens it
  // too.
  sonabelDesktop.openChooser = function (accept) {
    var serial = ++chooser.serial;
    if (chooser.input) chooser.input.remove();
    var input = chooserInput(accept, serial);
    document.body.appendChild(input);
    chooser.input = input;
    chooser.state = 'sheet';
    chooser.path = '';
    showSheet(serial, /(^|,)\.mp3(,|$)/.test(accept) || accept === '');
    // Inside the sheet, which is all of the page that is not inert while
    // it is up.
    sheet.dialog.appendChild(input);
  };

  // A controller's key on the sheet (the keyboard's reach the sheet as the
  // browser's own key events), by the browser's name of the key.
  sonabelDesktop.sheetKey = function (key) {
    if (!sheet.dialog || !sheet.dialog.open) return;
    var what = SHEET_KEYS[key];
    if (what === 'previous' || what === 'next') {
      moveFocus(what);
    } else if (what === 'press') {
      var buttons = Array.prototype.slice.call(sheet.dialog.querySelectorAll('button'));
      var button = buttons[buttons.indexOf(document.activeElement)] || buttons[0];
      // A controller's press is no gesture of the player's to any browser,
      // and no browser opens its chooser without one: the sheet says how to
      // open it instead.
      if (button.id === 'sonabel-sheet-choose' && navigator.userActivation && !navigator.userActivation.isActive) {
        sheet.dialog.querySelector('.caption').textContent =
          'ファイルはタップ・クリック・Enter で選べます / Tap, click or press Enter to choose a file';
        return;
      }
      button.click();
    } else if (what === 'cancel') {
      cancelSheet();
    }
  };

  // 0 while the chooser is open or the file is being read, 1 once a file is
  // in the virtual file system (chosenPath), -1 when cancelled.
  sonabelDesktop.chooserAnswer = function () { return STATES[chooser.state].answer; };
  sonabelDesktop.chosenPath = function () { return chooser.path; };
  sonabelDesktop.closeChooser = function () {
    chooser.serial++;
    chooser.state = 'idle';
    closeSheet();
    if (chooser.input) chooser.input.remove();
    chooser.input = null;
  };
})();
