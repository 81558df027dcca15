// The page's files for a visit with no network: every file of the page is
// asked for with its build's mark (?v=BUILD, the mark this script was given
// by index.html), and the service worker (service_worker.js) keeps the
// marked files of one build as a set. An offline visit runs the build that
// was kept whole; the next visit online runs the newest build whole. The
// player's chosen songs are never fetched, so the worker never sees them.
(function () {
  'use strict';
  var script = document.currentScript;
  var build = script && script.src ? new URL(script.src).search : '';
  Module['locateFile'] = function (path, prefix) { return prefix + path + build; };
  // Once the game and its faces are in, so that the copy does not share the
  // line with them.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('sonabel-faces-arrived', function () {
      navigator.serviceWorker.register('service_worker.js').catch(function (e) {
        console.warn('sonabel: no offline copy of the page: ' + e);
      });
    });
  }
})();
