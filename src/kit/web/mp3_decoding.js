// The MP3's decoding on the device's other cores. The converter's frame
// loop takes its chunks from here (mp3_decoding_web.cpp) instead of from its
// own decoder when the player's file allows it; everything else of the
// conversion stays on the game's thread as it was.
//
// The song's frames are cut into runs of RUN frames, and workers
// (mp3_worker/decoder_worker.js) decode the runs side by side. The first
// run starts at the song's start, as the converter's own decoder does.
// Every other run's decoder starts WARM frames early, primed with the bit
// buffers the song's own decoder will hold there (the scan's primes,
// mp3_worker/decoder.cpp), and is taken only when its whole state at the
// run's first frame equals the state of the decoder that decoded the run
// before at its end: from the same state and the same frames, the same
// decoder gives the same samples, so the chunks are the ones the
// converter's own decoder would give. A run that is not equal, or has no
// prime, is decoded again from the run before's end state, as the song's
// own decoder would go on (from the song's start where that state is
// missing).
//
// The chunks come to the converter in the song's order; a run is taken
// only when its worker is done. At most a few runs per worker are decoded
// ahead of the one the converter takes, so the memory is a few runs'
// whatever the song's length. A file the workers cannot take (a stream of
// another kind, a broken chain of frames, no workers at all) is decoded by
// the converter itself, as everywhere else.
// Relies on emscripten's own: HEAP16, err
var sonabelDecoding = (function () {
  'use strict';
  var RUN = 512;     // 13 s of a 44.1 kHz song
  var WARM = 2;
  var MOST_WORKERS = 3;
  var MOST_TRAILING = 1 << 16;  // bytes past the last frame (a tag) the last run takes
  var SCRIPT = 'sonabel_mp3.js';
  var run = null;

  function workersWanted() {
    var cores = navigator.hardwareConcurrency || 2;
    return Math.max(1, Math.min(MOST_WORKERS, cores - 1));
  }

  function scriptAddress() {
    var locate = Module['locateFile'];
    return locate ? locate(SCRIPT, '') : SCRIPT;
  }

  function newWorker(r) {
    var w = { worker: new Worker(scriptAddress()), busy: null };
    w.worker.onmessage = function (event) {
      var answer = w.busy;
      w.busy = null;
      if (answer) answer.resolve(event.data);
      if (r === run) dispatch(r);
    };
    w.worker.onerror = function (event) {
      event.preventDefault();
      var answer = w.busy;
      w.busy = null;
      w.dead = true;
      if (answer) answer.resolve({ failed: event.message || 'the worker stopped' });
    };
    return w;
  }

  function ask(w, message, transfer) {
    return new Promise(function (resolve) {
      w.busy = { resolve: resolve };
      w.worker.postMessage(message, transfer || []);
    });
  }

  // The runs: [first, end) of the song's frames, with the trailing bytes
  // for the last, and the prime of its decoder's start where the scan gave
  // one.
  function planRuns(r, primes) {
    var byStart = {};
    primes.forEach(function (p) { byStart[p.after + 1 + WARM] = p.bytes; });
    var runs = [];
    for (var s = 0; s < r.count; s += RUN) {
      var e = Math.min(r.count, s + RUN);
      runs.push({ index: runs.length, first: s, end: e, tail: e === r.count, prime: s > 0 ? byStart[s] || null : null,
        job: null, result: null });
    }
    return runs;
  }

  // A run's job: from the song's start (FROM 0), primed WARM frames before
  // its first frame (and given the two frames before those), or from
  // another decoder's IMAGE at its first frame.
  function jobMessage(r, one, how, image) {
    var from = how === 'start' ? 0 : how === 'primed' ? one.first - WARM - 2 : one.first;
    var offsets = r.offsets.slice(from, one.end + 1);
    if (from === 0) offsets[0] = r.start;  // the first run has the bytes before the first header too
    var message = { id: one.index, file: r.file, offsets: offsets, tail: one.tail, size: r.size, from: from,
      first: one.first };
    if (how === 'primed') message.prime = one.prime;
    if (how === 'image') message.image = image;
    var transfer = [offsets.buffer];
    // a taken run's samples buffer back to a worker, for the next run's
    var spare = r.spare.pop();
    if (spare) {
      message.spare = spare;
      transfer.push(spare);
    }
    return { message: message, from: how === 'primed' ? from + 2 : from, transfer: transfer };
  }

  // The job's promise resolves when the run's result is there (or the
  // decoding failed).
  function startJob(r, w, one, how, image) {
    var m = jobMessage(r, one, how, image);
    one.how = how;
    one.job = ask(w, m.message, m.transfer).then(function (answer) {
      if (r !== run) return;
      if (answer.failed) {
        err('sonabel: a decoding worker failed: ' + answer.failed);
        r.failed = true;
      } else {
        one.result = index(answer, m.from);
      }
    });
  }

  // Gives idle workers the run to be decoded again first, then the next
  // runs that can start on their own (the first, and the primed ones), at
  // most one per worker past the current. With no worker left, the decoding
  // is lost.
  function dispatch(r) {
    if (r.workers.every(function (w) { return w.dead; })) {
      r.failed = true;
      return;
    }
    var ahead = r.current + r.workers.length;
    r.workers.forEach(function (w) {
      if (w.busy || w.dead) return;
      if (r.again && !r.again.job) {
        startAgain(r, w);
        return;
      }
      while (r.nextRun < r.runs.length && r.nextRun <= ahead) {
        var one = r.runs[r.nextRun++];
        if (one.job || (one.index > 0 && !one.prime)) continue;
        startJob(r, w, one, one.index === 0 ? 'start' : 'primed');
        return;
      }
    });
  }

  // A worker's answer by frame: where each frame's chunks begin.
  function index(answer, from) {
    var frames = answer.counts.length;
    var chunkAt = new Int32Array(frames + 1);
    for (var k = 0; k < frames; k++) chunkAt[k + 1] = chunkAt[k] + answer.counts[k];
    var pcmAt = new Float64Array(answer.samples.length + 1);
    for (var c = 0; c < answer.samples.length; c++) pcmAt[c + 1] = pcmAt[c] + 2 * Math.max(0, answer.samples[c]);
    return { from: from, chunkAt: chunkAt, samples: answer.samples, channels: answer.channels, pcm: answer.pcm,
      pcmAt: pcmAt, atFirst: answer.atFirst, atEnd: answer.atEnd };
  }

  function chunksOf(result, frame) { return result.chunkAt[frame - result.from]; }

  function sameImage(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // The current run decoded again as the song's own decoder goes on: from
  // the run before's end state, or from the song's start without it.
  function startAgain(r, w) {
    var one = r.again;
    var image = r.endImage;
    r.redone++;
    startJob(r, w, one, image ? 'image' : 'start', image);
  }

  // The current run ready to be taken: its worker done, and its decoder's
  // state at its first frame the song's own decoder's there (the end state
  // of the run before).
  function ready(r) {
    var one = r.runs[r.current];
    if (!one.result) return false;
    if (one.checked) return true;
    if (one.how === 'primed' && !sameImage(one.result.atFirst, r.endImage)) {
      err('sonabel: the decoding of frames ' + one.first + '..' + one.end + ' is taken again from the frames before');
      one.result = null;
      one.job = null;
      one.how = null;
      r.again = one;
      dispatch(r);
      return false;
    }
    if (r.again === one) r.again = null;
    r.endImage = one.result.atEnd;
    one.checked = true;
    return true;
  }

  function waitFor(r) {
    var one = r.runs[r.current];
    if (!one.job && !one.result) {
      // a run with no prime, or to be decoded again: when a worker is free
      r.again = one;
      dispatch(r);
    }
    if (one.result || r.failed) return Promise.resolve();
    return one.job || new Promise(function (resolve) { setTimeout(resolve, 4); });
  }

  var lastFigures = null;

  function close() {
    if (!run) return;
    if (run.runs.length) lastFigures = { runs: run.runs.length, again: run.redone, workers: run.workers.length,
      ms: performance.now() - run.startedAt };
    run.workers.forEach(function (w) { w.worker.terminate(); });
    run = null;
  }

  return {
    // Starts the decoding of the player's file at PATH on other cores:
    // true when the workers take it, false for the converter's own decoder.
    open: async function (path) {
      close();
      lastFigures = null;
      var file = typeof sonabelFiles !== 'undefined' ? sonabelFiles.sourceOf(path) : null;
      if (!file || typeof Worker !== 'function') return false;
      var r = { file: file, workers: [], runs: [], current: 0, nextRun: 0, cursor: -1, again: null, redone: 0,
        endImage: null, spare: [], failed: false,
        startedAt: performance.now() };
      run = r;
      try {
        for (var n = workersWanted(); n > 0; n--) r.workers.push(newWorker(r));
      } catch (e) {
        err('sonabel: no decoding workers: ' + e);
        close();
        return false;
      }
      var answer = await ask(r.workers[0], { scan: file, every: RUN, warm: WARM });
      var found = answer.scanned;
      if (r !== run) return false;
      if (!found || !found.offered || found.offsets.length < 2
          || found.size - found.offsets[found.offsets.length - 1] > MOST_TRAILING) {
        if (answer.failed) err('sonabel: the decoding workers cannot start: ' + answer.failed);
        close();
        return false;
      }
      r.start = found.start;
      r.offsets = found.offsets;
      r.count = found.offsets.length - 1;
      r.size = found.size;
      r.runs = planRuns(r, found.primes);
      dispatch(r);
      return true;
    },
    // The next chunk into the converter's buffers (LEFT, RIGHT: addresses
    // of shorts): its samples per channel; 0 at the song's end; -1 where the
    // decoder failed; -2 not yet decoded (wait, then ask again); -3 the
    // decoding was lost.
    next: function (left, right) {
      var r = run;
      if (!r) return -3;
      for (;;) {
        if (r.failed) return -3;
        if (r.current >= r.runs.length) return 0;
        if (!ready(r)) return r.failed ? -3 : -2;
        var one = r.runs[r.current], res = one.result;
        if (r.cursor < 0) r.cursor = chunksOf(res, one.first);
        var end = one.tail ? res.samples.length : chunksOf(res, one.end);
        if (r.cursor < end) {
          var c = r.cursor++;
          var m = res.samples[c];
          if (m < 0) return -1;
          var at = res.pcmAt[c];
          HEAP16.set(res.pcm.subarray(at, at + m), left >> 1);
          if (res.channels[c] === 2) HEAP16.set(res.pcm.subarray(at + m, at + 2 * m), right >> 1);
          return m;
        }
        // the run taken whole: the next, and more runs to the workers
        r.runs[r.current] = { index: one.index, taken: true };
        if (r.spare.length < r.workers.length) r.spare.push(res.pcm.buffer);
        r.current++;
        r.cursor = -1;
        dispatch(r);
      }
    },
    // Resolves when the chunk the converter waits for may be there.
    wait: function () { return run ? waitFor(run) : Promise.resolve(); },
    close: close,
    // For the benchmark and the tests: the last song's runs, those decoded
    // again, the workers, and the time from the start to the close.
    figures: function () { return lastFigures; },
  };
})();
