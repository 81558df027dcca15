// The song plays through the browser's own media element, from the
// player's File: the browser streams and decodes it natively, so the song
// is never whole in the tab's memory, and nothing reads it through to learn
// its length (music_web.cpp asks here).
//
// The element sounds through the game's own sound context (SDL's), beside
// the hit sound: the same output and its latency, the volume on a gain of
// its own, and a context held while the page is hidden holds the music too.
// The element itself is paused then as well (its clock would run on), and
// goes on with the game when the page is shown.
// Relies on emscripten's own: err, Module['SDL2'].audioContext (SDL's sound)
var sonabelMusic = (function () {
  'use strict';
  var READY_MS = 15000;  // the most the browser may take to open a song
  var songs = new Map();
  var next = 1;
  // One element for every song: a browser that lets an element play only
  // once the player has started it (Safari, WebKit) lets it from the
  // player's first key, click or touch on (see bless), and its node in the
  // sound context is made once.
  var shared = { audio: null, source: null, gain: null, blessed: false };
  var BLESSING_EVENTS = ['click', 'keydown', 'keyup', 'touchend', 'mouseup', 'pointerup'];

  function element() {
    if (!shared.audio && typeof Audio !== 'undefined') {
      shared.audio = new Audio();
      shared.audio.preload = 'auto';
    }
    return shared.audio;
  }

  // Inside the player's own event: the element asked to play, which is all
  // such a browser waits for; it has nothing to play yet, and stops.
  function bless() {
    var audio = element();
    if (!audio || shared.blessed || songs.size) return;
    shared.blessed = true;
    var tried = audio.play();
    if (tried && tried.catch) tried.catch(function () { /* nothing to play: as meant */ });
    audio.pause();
  }
  BLESSING_EVENTS.forEach(function (type) { window.addEventListener(type, bless, true); });

  function context() { return Module['SDL2'] && Module['SDL2'].audioContext; }

  // Resolves once the element can start playing, or has failed.
  function ready(audio) {
    return new Promise(function (resolve) {
      var done = function (ok) {
        audio.removeEventListener('canplay', yes);
        audio.removeEventListener('error', no);
        clearTimeout(timer);
        resolve(ok);
      };
      var yes = function () { done(true); };
      var no = function () { done(false); };
      var timer = setTimeout(function () { done(audio.readyState >= 1); }, READY_MS);
      audio.addEventListener('canplay', yes);
      audio.addEventListener('error', no);
      if (audio.readyState >= 3) done(true);
    });
  }

  function route(song) {
    var c = context();
    if (c && !shared.source && !shared.failedRoute) {
      try {
        shared.source = c.createMediaElementSource(shared.audio);
        shared.gain = c.createGain();
        shared.source.connect(shared.gain);
        shared.gain.connect(c.destination);
      } catch (e) {
        // played by the element on its own
        shared.failedRoute = true;
        shared.source = null;
        shared.gain = null;
      }
    }
    song.gain = shared.gain;
  }

  function setVolume(song, volume) {
    var v = Math.max(0, Math.min(1, volume));
    if (song.gain) song.gain.gain.value = v;
    else song.audio.volume = v;
  }

  function release(song) {
    if (song.audio.src === song.url) {
      song.audio.pause();
      song.audio.removeAttribute('src');
      song.audio.load();
    }
    URL.revokeObjectURL(song.url);
  }

  document.addEventListener('visibilitychange', function () {
    songs.forEach(function (song) {
      if (document.hidden) {
        if (song.playing && !song.audio.paused) {
          song.held = true;
          song.audio.pause();
        }
      } else if (song.held) {
        song.held = false;
        if (song.playing) song.audio.play().catch(function () { /* as it stands */ });
      }
    });
  });

  return {
    // A handle for the player's file at PATH; 0 for the mixer to play it: a
    // file that is not the player's, or one the browser's element cannot
    // play (WebKitGTK without its media plugins), which the file system
    // then holds whole for the mixer.
    open: async function (path) {
      var file = sonabelFiles.sourceOf(path);
      if (!file) return 0;
      var audio = element();
      if (!audio) {
        await sonabelFiles.keepWhole(path);
        return 0;
      }
      // The element's last song, if the game still holds it, is over.
      songs.forEach(function (old, handle) { old.playing = false; release(old); songs.delete(handle); });
      var song = { audio: audio, url: URL.createObjectURL(file), playing: false, held: false,
        silentEnd: 0, gain: null, started: 0 };
      song.onEnded = function () { song.playing = false; };
      song.onPlaying = function () { if (!song.started) song.started = performance.now(); };
      audio.onended = song.onEnded;
      audio.onplaying = song.onPlaying;
      audio.src = song.url;
      var ok = await ready(audio);
      if (!ok || !(audio.duration > 0)) {
        console.info('sonabel: the browser\'s media element cannot play ' + path +
          (audio.error ? ' (' + audio.error.message + ')' : '') + '; the mixer plays it');
        release(song);
        await sonabelFiles.keepWhole(path);
        return 0;
      }
      route(song);
      var handle = next++;
      songs.set(handle, song);
      return handle;
    },
    play: function (handle, volume) {
      var song = songs.get(handle);
      if (!song) return;
      setVolume(song, volume);
      song.audio.currentTime = 0;
      song.playing = true;
      song.held = false;
      song.silentEnd = 0;
      song.started = 0;
      song.asked = performance.now();
      var c = context();
      if (song.gain && c && c.state === 'suspended' && !document.hidden) c.resume();
      song.audio.play().catch(function (e) {
        // A browser that will not play it now: the play still lasts the
        // song's length, silently.
        err('sonabel: the music does not play: ' + e);
        song.silentEnd = performance.now() + song.audio.duration * 1000;
      });
    },
    playing: function (handle) {
      var song = songs.get(handle);
      if (!song || !song.playing) return false;
      if (song.silentEnd) return performance.now() < song.silentEnd;
      return !song.audio.ended;
    },
    stop: function (handle) {
      var song = songs.get(handle);
      if (!song) return;
      song.playing = false;
      song.held = false;
      song.audio.pause();
    },
    volume: function (handle, volume) {
      var song = songs.get(handle);
      if (song) setVolume(song, volume);
    },
    close: function (handle) {
      var song = songs.get(handle);
      if (!song) return;
      songs.delete(handle);
      release(song);
    },
    // For the tests and the benchmark: the song now playing, its element,
    // its node in the sound context (null when the element sounds on its
    // own), when the game started it and when the element began to play.
    current: function () {
      var found = null;
      songs.forEach(function (song) { if (song.playing) found = song; });
      return found && { audio: found.audio, node: found.gain, asked: found.asked, started: found.started };
    },
  };
})();
