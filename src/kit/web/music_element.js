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
var sonabelMusic = (function () {
  'use strict';
  var READY_MS = 15000;  // the most the browser may take to open a song
  var songs = new Map();
  var next = 1;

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
    if (!c || song.gain) return;
    try {
      song.source = c.createMediaElementSource(song.audio);
      song.gain = c.createGain();
      song.source.connect(song.gain);
      song.gain.connect(c.destination);
    } catch (e) {
      // played by the element on its own
      song.source = null;
      song.gain = null;
    }
  }

  function setVolume(song, volume) {
    var v = Math.max(0, Math.min(1, volume));
    if (song.gain) song.gain.gain.value = v;
    else song.audio.volume = v;
  }

  function release(song) {
    song.audio.pause();
    song.audio.removeAttribute('src');
    song.audio.load();
    URL.revokeObjectURL(song.url);
    if (song.source) song.source.disconnect();
    if (song.gain) song.gain.disconnect();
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
    // A handle for the player's file at PATH; 0 for a file that is not the
    // player's (the mixer's then), -1 for one the browser cannot play.
    open: async function (path) {
      var file = sonabelFiles.sourceOf(path);
      if (!file || typeof Audio === 'undefined') return 0;
      var audio = new Audio();
      audio.preload = 'auto';
      var song = { audio: audio, url: URL.createObjectURL(file), playing: false, held: false,
        silentEnd: 0, source: null, gain: null, started: 0 };
      audio.addEventListener('ended', function () { song.playing = false; });
      audio.addEventListener('playing', function () {
        if (!song.started) song.started = performance.now();
      });
      audio.src = song.url;
      var ok = await ready(audio);
      if (!ok || !(audio.duration > 0)) {
        err('sonabel: the browser cannot play ' + path + (audio.error ? ' (' + audio.error.message + ')' : ''));
        release(song);
        return -1;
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
