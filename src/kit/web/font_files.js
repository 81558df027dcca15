// The page's faces: the device's own (text_canvas.js draws every text with
// the browser's text stack), and a Japanese face of the page's own only
// where the device has none.
//
// The game's two faces map to lists of the faces that stand for them on
// each system: メイリオ (and every gothic) to Meiryo where it is (Windows),
// then the platform's Japanese gothic; HGS教科書体 (and every mincho or
// textbook face) to a textbook or mincho face. Whatever a face of the list
// lacks (Hangul, Thai, Arabic, emoji) the browser takes from another face
// of the device, shapes it and puts it in reading order.
//
// A device with no Japanese face at all (a Linux desktop without CJK
// fonts): the first text finds kana and kanji missing in the gothic list,
// and the page then fetches IPAex Gothic and Mincho (gzip-packed; the plain
// files for a browser that cannot unpack) and draws with them. Texts wait
// for the face meanwhile, so none is drawn with its Japanese missing.
// Nowhere else is a font file fetched.
//
// 'sonabel-faces-arrived' (window) tells the page's offline copy
// (page_files.js) that the faces are settled, once the game has started:
// at once where the device has them, once fetched where it has not.
var sonabelFaces = (function () {
  'use strict';
  var GOTHIC = 0, MINCHO = 1;
  var DEVICE = [
    ['"Meiryo"', '"メイリオ"', '"Hiragino Sans"', '"Hiragino Kaku Gothic ProN"', '"Yu Gothic"', 'YuGothic',
      '"Noto Sans CJK JP"', '"Noto Sans JP"', '"Source Han Sans JP"', '"Droid Sans Japanese"',
      '"IPAexGothic"', '"IPAGothic"', '"TakaoGothic"', '"VL Gothic"'],
    ['"HGS教科書体"', '"HG教科書体"', '"UD Digi Kyokasho N-R"', 'YuKyokasho', '"YuKyokasho Yoko"',
      '"Yu Mincho"', 'YuMincho', '"Hiragino Mincho ProN"', '"Noto Serif CJK JP"', '"Noto Serif JP"',
      '"Source Han Serif JP"', '"IPAexMincho"', '"IPAMincho"', '"TakaoMincho"'],
  ];
  var GENERIC = ['sans-serif', 'serif'];
  // the page's own faces, for a device without Japanese ones
  var OWN = [{ family: 'Sonabel Gothic', file: 'ipaexg.ttf' }, { family: 'Sonabel Mincho', file: 'ipaexm.ttf' }];
  // kana and kanji that every Japanese face has
  var JAPANESE_SAMPLE = ['あ', 'ア', '永', '楽'];

  var UNDECIDED = 0, DEVICE_HAS = 1, FETCHING = 2, FETCHED = 3;
  var state = UNDECIDED;
  var arrived = [false, false];

  function list(kind) {
    var families = DEVICE[kind].slice();
    if (arrived[kind]) families.push('"' + OWN[kind].family + '"');
    families.push(GENERIC[kind]);
    return families.join(', ');
  }

  // The unpacked face in one buffer (the packed file where the browser can
  // unpack gzip streams, else the plain one).
  function fetchFace(name) {
    var url = 'fonts/' + name;
    var build = sonabelPage.buildMark;
    var plain = function () {
      return fetch(url + build).then(function (r) {
        if (!r.ok) throw new Error(url + ': ' + r.status);
        return r.arrayBuffer();
      });
    };
    if (typeof DecompressionStream !== 'function') return plain();
    return fetch(url + '.gz' + build).then(function (r) {
      if (!r.ok || !r.body) return plain();
      return new Response(r.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
    });
  }

  function settled() { window.dispatchEvent(new Event('sonabel-faces-arrived')); }

  // Told once the game has started, so that the offline copy does not share
  // the line with the game's own files.
  var gameStarted = false, settleOnStart = false;
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () {
    gameStarted = true;
    if (settleOnStart) settled();
  });
  function settledOnceStarted() {
    if (gameStarted) settled(); else settleOnStart = true;
  }

  function fetchOwnFaces() {
    state = FETCHING;
    out('sonabel: the device has no Japanese face; the page brings its own');
    var left = OWN.length;
    OWN.forEach(function (own, kind) {
      sonabelPage.keepTrying('the font ' + own.file, function () {
        return fetchFace(own.file).then(function (bytes) {
          var face = new FontFace(own.family, bytes);
          return face.load().then(function () {
            document.fonts.add(face);
            arrived[kind] = true;
            if (--left === 0) {
              state = FETCHED;
              settledOnceStarted();
            }
          });
        });
      });
    });
  }

  // The device's gothic list drawing Japanese with a real face, or not:
  // decided in a task of its own while the game's files are on their way
  // (the browser's first look at the lists' faces takes a while), or at the
  // first text at the latest.
  function decide() {
    var missing = JAPANESE_SAMPLE.filter(function (c) { return sonabelTextCanvas.missing(list(GOTHIC), c); });
    if (missing.length === 0) {
      state = DEVICE_HAS;
      settledOnceStarted();
    } else {
      fetchOwnFaces();
    }
  }
  setTimeout(function () {
    if (state !== UNDECIDED) return;
    decide();
    // the mincho list's faces looked at too, in a task of their own
    setTimeout(function () { sonabelTextCanvas.missing(list(MINCHO), JAPANESE_SAMPLE[0]); }, 0);
  }, 0);

  return {
    // The family list of the game's face of that kind (0 gothic, 1 mincho).
    list: list,
    // Whether a text of that kind may be drawn now (false while the page's
    // own face is on its way).
    ready: function (kind) {
      if (state === UNDECIDED) decide();
      return state === DEVICE_HAS || arrived[kind];
    },
    // Whether the page fetched faces of its own (for tests).
    fetched: function () { return state === FETCHING || state === FETCHED; },
  };
})();
