// The game's message box in the browser build: an HTML dialog over the
// game with the message's text, its caption and an OK button; the game
// waits, frame by frame, until it is closed (desktop_web.cpp).
(function () {
  'use strict';
  var message = { open: false };

  function messageBody(text, caption, ok) {
    var title = document.createElement('p');
    title.className = 'caption';
    title.textContent = caption;
    var body = document.createElement('p');
    body.className = 'text';
    body.textContent = text;
    var form = document.createElement('form');
    form.method = 'dialog';
    form.appendChild(ok);
    return [title, body, form];
  }

  // Return, Escape or Space close it as OK does.
  sonabelDesktop.showMessage = function (text, caption) {
    var dialog = sonabelPage.element('sonabel-message', 'dialog');
    dialog.textContent = '';
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.value = 'ok';
    messageBody(text, caption, ok).forEach(function (part) { dialog.appendChild(part); });
    message.open = true;
    var releaseKeys = null;
    var close = function () {
      if (!message.open) return;
      message.open = false;
      releaseKeys();
      if (dialog.open) dialog.close();
    };
    // The key that closes the box is not also a key for the game.
    releaseKeys = sonabelPage.captureKeys({ Enter: close, Escape: close, ' ': close });
    dialog.addEventListener('close', close, { once: true });
    sonabelPage.showModal(dialog);
    ok.focus();
  };
  sonabelDesktop.messageOpen = function () { return message.open ? 1 : 0; };
})();
