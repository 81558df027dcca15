// The game's texts drawn by the browser's own text stack (text_web.cpp asks):
// a canvas 2D with the device's faces (font_files.js gives the family
// lists), the browser's fallback for every script the device has, its
// shaping and its reading order. The picture is placed as the kit's own
// SDL_ttf picture is: the text's left edge and its baseline where the
// game's face (IPAex's metrics: 1802 of 2048 units above the baseline)
// puts them, the outline in the edge colour 1 + size / 40 pixels wide
// around the letters, and a margin around both for marks and emoji that
// reach beyond the em.
//
// Missing characters are counted by drawing each character alone and
// comparing it with characters that no face has: a browser draws those
// either as one and the same missing-glyph mark (Chromium, WebKit), or as a
// box with the character's code inside (Firefox), whose box is then the
// same for all, or as nothing at all (WebKit where no face of the device
// has a mark of its own).
// Relies on emscripten's own: HEAPU32 (the game's memory)
var sonabelTextCanvas = (function () {
  'use strict';
  var ASCENT = 1802 / 2048;
  var PROBE_SIZE = 32;
  // letters of the scripts written from right to left (Hebrew, Arabic,
  // Syriac, Thaana, N'Ko ... and their presentation forms), and any letter
  var RIGHT_TO_LEFT = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
  var LETTER = /\p{L}/u;
  // The text's direction as the desktops give it: that of its first strong
  // letter, so an Arabic name with ".wav" reads as a file manager shows it.
  function direction(text) {
    for (var i = 0; i < text.length; i++) {
      var ch = text[i];
      if (RIGHT_TO_LEFT.test(ch)) return 'rtl';
      if (LETTER.test(ch)) return 'ltr';
    }
    return 'ltr';
  }
  // characters assigned to no script (and so in no face)
  var NO_FACE_HAS = ['\u0378', '\u0379'];
  // characters that are drawn as nothing (spaces, joiners, direction marks,
  // variation selectors)
  var DRAWN_AS_NOTHING = /^[\s\u00AD\u034F\u061C\u180B-\u180F\u200B-\u200F\u202A-\u202E\u2060-\u206F\uFE00-\uFE0F\uFEFF]+$/;

  var measuring = null;  // a canvas never resized, for measuring only
  function measure(fontText, text, way) {
    if (!measuring) measuring = document.createElement('canvas').getContext('2d');
    measuring.font = fontText;
    measuring.direction = way || 'ltr';
    return measuring.measureText(text);
  }

  var canvas = null, context = null;
  function drawing(width, height) {
    if (!canvas) {
      canvas = document.createElement('canvas');
      context = canvas.getContext('2d', { willReadFrequently: true });
    }
    canvas.width = width;
    canvas.height = height;
    return context;
  }

  function font(families, size, bold) { return (bold ? 'bold ' : '') + size + 'px ' + families; }

  // ---- missing characters
  var probeCanvas = null, probeContext = null;
  function probe(families, character) {
    if (!probeCanvas) {
      probeCanvas = document.createElement('canvas');
      probeCanvas.width = PROBE_SIZE * 6;
      probeCanvas.height = PROBE_SIZE * 2;
      probeContext = probeCanvas.getContext('2d', { willReadFrequently: true });
    }
    var c = probeContext;
    c.clearRect(0, 0, probeCanvas.width, probeCanvas.height);
    c.font = font(families, PROBE_SIZE, false);
    c.textBaseline = 'alphabetic';
    c.fillStyle = '#fff';
    c.fillText(character, PROBE_SIZE / 2, PROBE_SIZE * 1.4);
    var m = c.measureText(character);
    var data = c.getImageData(0, 0, probeCanvas.width, probeCanvas.height).data;
    var hash = 0, ink = 0;
    for (var i = 3; i < data.length; i += 4) {
      hash = (Math.imul(hash, 31) + data[i] + i) | 0;
      if (data[i]) ink++;
    }
    return {
      width: m.width, ink: ink, hash: hash, left: m.actualBoundingBoxLeft, right: m.actualBoundingBoxRight,
      ascent: m.actualBoundingBoxAscent, descent: m.actualBoundingBoxDescent,
    };
  }

  var marks = {};    // the families' missing-glyph marks
  var verdicts = {}; // families + character: missing or not
  function missingMark(families) {
    if (!marks[families]) {
      var a = probe(families, NO_FACE_HAS[0]), b = probe(families, NO_FACE_HAS[1]);
      marks[families] = { mark: a, codeInside: a.hash !== b.hash, invisible: a.ink === 0 && a.width === 0 };
    }
    return marks[families];
  }

  function missing(families, character) {
    var key = families + '\u0000' + character;
    if (key in verdicts) return verdicts[key];
    var found = missingMark(families);
    var mark = found.mark;
    var p = probe(families, character);
    var answer;
    if (DRAWN_AS_NOTHING.test(character)) answer = false;
    else if (found.invisible) answer = p.ink === 0 && p.width === 0;
    else if (p.ink === 0) answer = false;  // drawn as nothing, the mark is not
    else if (!found.codeInside) answer = p.hash === mark.hash;
    else answer = p.ascent === mark.ascent && p.descent === mark.descent && p.left === mark.left && p.right === p.width;
    verdicts[key] = answer;
    return answer;
  }

  // The text's characters as the reader sees them (a letter with its marks,
  // an emoji sequence).
  var segmenter = null;
  function characters(text) {
    if (typeof Intl !== 'undefined' && Intl.Segmenter) {
      if (!segmenter) segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
      var out = [];
      var segments = segmenter.segment(text)[Symbol.iterator]();
      for (var s = segments.next(); !s.done; s = segments.next()) out.push(s.value.segment);
      return out;
    }
    return Array.from(text);
  }

  function countMissing(families, text) {
    // every list ends in a generic face, which has the ASCII letters
    if (/^[\x20-\x7e]*$/.test(text)) return 0;
    var n = 0;
    var seen = characters(text);
    for (var i = 0; i < seen.length; i++) {
      if (missing(families, seen[i])) n++;
    }
    return n;
  }

  function cssColor(rgb) { return '#' + (rgb & 0xFFFFFF).toString(16).padStart(6, '0'); }

  // ---- the picture
  var last = null;
  // the texts drawn and their missing characters, the latest last (for tests)
  var RECORD_LIMIT = 512;
  var record = [];
  return {
    missing: missing,
    drawn: function () { return record.slice(); },

    // Draws TEXT and keeps the picture for copy(); returns its width,
    // height, offset (how far it starts left of and above the text) and
    // missing characters.
    draw: function (kind, text, size, bold, edge, color, edgeColor) {
      var families = sonabelFaces.list(kind);
      var outline = edge ? 1 + Math.floor(size / 40) : 0;
      var margin = Math.ceil(size / 4);
      var offset = margin + outline;
      var ascent = Math.ceil(size * ASCENT);
      var way = direction(text);
      var m = measure(font(families, size, bold), text, way);
      var right = Math.max(m.width, m.actualBoundingBoxRight || 0);
      var below = Math.max(size - ascent, m.actualBoundingBoxDescent || 0);
      var width = Math.ceil(offset + right + offset);
      var height = Math.ceil(offset + ascent + below + offset);
      var c = drawing(width, height);  // a new size resets the context
      c.font = font(families, size, bold);
      c.textBaseline = 'alphabetic';
      c.textAlign = 'left';
      c.direction = way;
      var baseline = offset + ascent;
      if (edge) {
        c.lineJoin = 'round';
        c.lineWidth = 2 * outline;
        c.strokeStyle = cssColor(edgeColor);
        c.strokeText(text, offset, baseline);
      }
      c.fillStyle = cssColor(color);
      c.fillText(text, offset, baseline);
      last = c.getImageData(0, 0, width, height);
      var lacking = countMissing(families, text);
      record.push({ text: text, kind: kind, missing: lacking });
      if (record.length > RECORD_LIMIT) record.shift();
      return { width: width, height: height, offset: offset, missing: lacking };
    },

    // The last picture into ARGB8888 pixels (little-endian: B, G, R, A).
    copy: function (pixels, pitch) {
      if (!last || !pixels) {
        last = null;
        return;
      }
      // RGBA bytes read as little-endian words are 0xAABBGGRR: R and B swap
      var from = new Uint32Array(last.data.buffer, last.data.byteOffset, last.width * last.height);
      var to = HEAPU32;
      for (var y = 0; y < last.height; y++) {
        var s = y * last.width, d = (pixels + y * pitch) >> 2;
        for (var x = 0; x < last.width; x++) {
          var v = from[s + x];
          to[d + x] = (v & 0xFF00FF00) | ((v & 0xFF) << 16) | ((v >>> 16) & 0xFF);
        }
      }
      last = null;
    },
  };
})();
