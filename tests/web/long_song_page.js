// What the long-song runs look at inside the page, in every engine (each
// run puts this script into the page): the temporary WAV, the music as it
// sounds, and the page's chart against the desktop game's.
var sonabelLongSong = (function () {
  'use strict';

  // The temporary WAV as the game's file system has it: its size and
  // header, and how much of the song's files is in memory and in storage;
  // null when there is none.
  function temporaryWav(file) {
    try {
      var stream = Module.FS.open(file, 'r');
      var head = new Uint8Array(44);
      Module.FS.read(stream, head, 0, 44, 0);
      Module.FS.close(stream);
      var view = new DataView(head.buffer);
      return { size: Module.FS.stat(file).size, rate: view.getUint32(24, true), channels: view.getUint16(22, true),
        pages: sonabelFiles.figures() };
    } catch (e) {
      return null;
    }
  }

  // The music as it reaches the sound's output: the loudest sample a short
  // look at the music's node finds (the browser's media element's, or the
  // mixer's where the element cannot play the song), and how far the music
  // has gone.
  async function musicHeard() {
    var m = sonabelMusic.current();
    var sdl = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    var node = m ? m.node : sdl;
    if (!node) return { peak: 0, at: 0, via: m ? 'element' : 'none' };
    var analyser = node.context.createAnalyser();
    node.connect(analyser);
    var data = new Float32Array(analyser.fftSize);
    var peak = 0;
    for (var k = 0; k < 20; k++) {
      await new Promise(function (resolve) { setTimeout(resolve, 25); });
      analyser.getFloatTimeDomainData(data);
      for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
    }
    node.disconnect(analyser);
    return { peak: peak, at: m ? m.audio.currentTime : node.context.currentTime, via: m ? 'element' : 'mixer' };
  }

  // The page's chart, found in the game's memory by the desktop's first
  // records and read at the desktop's layout (chart_of): the first records
  // that differ. A bar stream's height is the game's random choice (on the
  // desktop too): there the page's must only be one the game can choose,
  // 100 to 400.
  function compareChart(chart, barKind) {
    var U8 = HEAPU8;
    var F = new Float32Array(U8.buffer);
    var I = new Int32Array(U8.buffer);
    var stride = chart.size / 4;
    var at = chart.offsets.map(function (o) { return o / 4; });
    var near = function (a, b) { return Math.abs(a - b) <= 1e-4 * Math.max(1, Math.abs(b)); };
    var recordAt = function (base, r) {
      for (var f = 0; f < 5; f++) {
        var v = F[base + at[f]];
        var bar = f === 1 && r[5] === barKind;
        if (bar ? !(v >= 100 && v <= 400 && Number.isInteger(v)) : !near(v, r[f])) return false;
      }
      return I[base + at[5]] === r[5] && U8[4 * base + chart.offsets[6]] === r[6];
    };
    var first = chart.records[0], second = chart.records[1];
    var start = -1;
    for (var b = 0; b + 2 * stride < F.length; b++) {
      if (near(F[b + at[4]], first[4]) && recordAt(b, first) && recordAt(b + stride, second)) {
        start = b;
        break;
      }
    }
    if (start < 0) return { found: false, differing: [] };
    var differing = [];
    for (var k = 0; k < chart.records.length && differing.length < 5; k++) {
      if (!recordAt(start + k * stride, chart.records[k])) differing.push(k);
    }
    return { found: true, differing: differing };
  }

  return { temporaryWav: temporaryWav, musicHeard: musicHeard, compareChart: compareChart };
})();
