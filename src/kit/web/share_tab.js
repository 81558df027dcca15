// A file the game opens (its share page, Twitter.html) goes to a new tab,
// shown from the file's own bytes as HTML in UTF-8, as a browser shows a
// local file.
(function () {
  'use strict';
  // The new tab has read the page long before then.
  var TAB_READ_MS = 120000;
  function forgetLater(url) { setTimeout(function () { URL.revokeObjectURL(url); }, TAB_READ_MS); }

  // A button over the game whose click (the player's gesture) opens the new
  // tab that the browser refused to open by itself.
  function offerTab(url) {
    var dialog = sonabelPage.element('sonabel-share', 'dialog');
    dialog.textContent = '';
    dialog.setAttribute('aria-labelledby', 'sonabel-share-caption');
    var caption = document.createElement('p');
    caption.id = 'sonabel-share-caption';
    caption.className = 'caption';
    caption.textContent = 'シェアのページを新しいタブで開きます / The share page opens in a new tab';
    var releaseKeys = null;
    var close = function () {
      releaseKeys();
      if (dialog.open) dialog.close();
      sonabelPage.focusGame();
    };
    var open = sonabelPage.button('開く / Open', 'Open the share page', function () {
      window.open(url, '_blank');
      forgetLater(url);
      close();
    });
    open.id = 'sonabel-share-open';
    var dismiss = sonabelPage.button('閉じる / Close', 'Close', function () {
      URL.revokeObjectURL(url);
      close();
    });
    [caption, open, dismiss].forEach(function (part) { dialog.appendChild(part); });
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      dismiss.click();
    });
    // The offer's keys are not the game's (sonabelPage.captureKeys): Escape
    // closes the offer.
    releaseKeys = sonabelPage.captureKeys({ Escape: function () { dismiss.click(); } });
    sonabelPage.showModal(dialog);
    open.focus();
  }

  // The address of the page last opened in a new tab.
  sonabelDesktop.lastOpened = null;

  sonabelDesktop.openInNewTab = function (bytes) {
    var blob = new Blob([bytes], { type: 'text/html;charset=utf-8' });
    var url = URL.createObjectURL(blob);
    sonabelDesktop.lastOpened = url;
    // WebKit (Safari) opens a new tab only while the player's own click,
    // key or touch is being dispatched, and the game asks for it a frame
    // later: refused there, the page offers a button whose click opens it.
    if (!window.open(url, '_blank')) offerTab(url);
    else forgetLater(url);
    return url;
  };
})();
