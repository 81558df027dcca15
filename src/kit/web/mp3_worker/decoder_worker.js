// One of the page's decoding workers (the game's side: mp3_decoding.js).
// Relies on emscripten's own: HEAP16, HEAPU8
// Built ahead of the decoder (decoder.cpp) into sonabel_mp3.js. It answers
// two questions about the player's MP3 file, which it reads itself in
// slices:
// - scan: where the song's frames lie, and the primes of the stretches'
//   starts (decoder.cpp). The frames follow one another from the first
//   header after the ID3v2 tag, each header matching the first as the
//   decoder's own search does; the chain ends at the first place that holds
//   no such header (the trailing bytes: a tag, or nothing).
// - decode: the chunks the decoder gives for a stretch of frames, fed one
//   frame at a time, and then, for the song's last stretch, the trailing
//   bytes. The decoder starts at the song's start, or primed two frames
//   before the stretch, or from another decoder's image. For each frame,
//   how many chunks came out while it was fed; for each chunk, its samples
//   per channel, its channels and its samples; and the decoder's images at
//   the stretch's first frame and after its last.
'use strict';

// The decoder's WebAssembly with the build's mark this script came with.
Module['locateFile'] = function (path, prefix) { return prefix + path + self.location.search; };

var decoderReady = new Promise(function (resolve) { Module['onRuntimeInitialized'] = resolve; });

var BITRATES = [
  [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],  // MPEG-1 layer III
  [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],      // MPEG-2 and 2.5
];
var RATES = [44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000];
var SLICE = 1 << 20;  // the scan reads the file this much at a time
var MOST_FRAME = 4096;  // more than any layer III frame
// A run's samples: 512 frames of 1152 samples, two channels (more grows).
var PCM_BYTES = 512 * 1152 * 2 * 2;
// How far past the tag the first header may lie.
var MOST_BEFORE_FIRST = 1 << 16;

// The 4 bytes at AT as a layer III header: its fields, or null.
function header(bytes, at) {
  if (at + 4 > bytes.length) return null;
  var h = ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
  if ((h & 0xffe00000) >>> 0 !== 0xffe00000) return null;
  if (((h >>> 17) & 3) !== 1) return null;  // layer III only
  var bitrate = (h >>> 12) & 0xf, rate = (h >>> 10) & 3;
  if (bitrate === 0 || bitrate === 0xf || rate === 3 || (h & 3) === 2) return null;
  var mpeg25 = (h & (1 << 20)) === 0;
  var lsf = mpeg25 ? 1 : ((h & (1 << 19)) ? 0 : 1);
  var frequency = mpeg25 ? 6 + rate : rate + lsf * 3;
  var stereo = ((h >>> 6) & 3) === 3 ? 1 : 2;
  var padding = (h >>> 9) & 1;
  var size = Math.floor(BITRATES[lsf][bitrate] * 144000 / (RATES[frequency] << lsf)) + padding;
  var crc = (h & (1 << 16)) === 0;
  return { lsf: lsf, mpeg25: mpeg25, frequency: frequency, stereo: stereo, size: size, crc: crc };
}

function sameStream(a, b) {
  return a.lsf === b.lsf && a.mpeg25 === b.mpeg25 && a.frequency === b.frequency && a.stereo === b.stereo;
}

// The encoder's tag frame, which the decoder reads and never decodes.
function isTagFrame(bytes, at, h) {
  var side = h.lsf ? (h.stereo === 1 ? 9 : 17) : (h.stereo === 1 ? 17 : 32);
  var p = at + 4 + side;
  var word = String.fromCharCode(bytes[p], bytes[p + 1], bytes[p + 2], bytes[p + 3]);
  return word === 'Xing' || word === 'Info';
}

// Bytes [from, to) of the file, into one buffer of the worker's that the
// next read reuses (where the Blob's stream lets the reader bring the
// buffer: Chromium, Firefox), so that reading a long song leaves no trail
// of buffers for the garbage collector; otherwise a copy of what the
// browser hands over.
var kept = new ArrayBuffer(0);
async function readSlice(file, from, to) {
  var blob = file.slice(from, Math.min(to, file.size)), length = blob.size;
  var reader = null;
  try {
    reader = blob.stream().getReader({ mode: 'byob' });
  } catch (e) {
    return new Uint8Array(new FileReaderSync().readAsArrayBuffer(blob));
  }
  var buffer = kept.byteLength >= length ? kept : new ArrayBuffer(Math.max(length, 2 * kept.byteLength));
  var got = 0;
  while (got < length) {
    var step = await reader.read(new Uint8Array(buffer, got, length - got));
    if (step.done) break;
    buffer = step.value.buffer;
    got += step.value.byteLength;
  }
  reader.releaseLock();
  kept = buffer;
  return new Uint8Array(buffer, 0, got);
}

async function scan(file, every, warm) {
  var head = (await readSlice(file, 0, 10)).slice();
  var start = 0;
  if (head.length >= 10 && head[0] === 0x49 && head[1] === 0x44 && head[2] === 0x33) {
    start = 10 + (((head[6] & 0x7f) << 21) | ((head[7] & 0x7f) << 14) | ((head[8] & 0x7f) << 7) | (head[9] & 0x7f));
  }
  var offsets = [];
  var first = null, tagFrame = false;
  var base = start, bytes = await readSlice(file, base, base + SLICE);
  var at = 0;
  while (!first && at < bytes.length - 4 && at < MOST_BEFORE_FIRST) {
    var h = header(bytes, at);
    if (h) first = h; else at++;
  }
  if (!first) return { offered: false, why: 'no frame header near the start' };
  var F = Module;
  F._scan_start();
  var primeBytes = F._prime_size();
  var frameRoom = F._malloc(MOST_FRAME), primeRoom = F._malloc(primeBytes);
  if (!frameRoom || !primeRoom) throw new Error('no memory for the scan');
  var primes = [], followed = true;
  for (;;) {
    // a whole frame in the slice: the scan moves its bytes
    if (at + MOST_FRAME > bytes.length && base + bytes.length < file.size) {
      base += at;
      bytes = await readSlice(file, base, base + SLICE);
      at = 0;
    }
    var f = header(bytes, at);
    if (!f || !sameStream(f, first) || base + at + f.size > file.size) break;
    if (offsets.length === 0) tagFrame = isTagFrame(bytes, at, f);
    var k = offsets.length;
    offsets.push(base + at);
    // the byte moves of the decoder, past the tag frame it never decodes
    if (followed && !(k === 0 && tagFrame)) {
      HEAPU8.set(bytes.subarray(at, at + f.size), frameRoom);
      followed = F._scan_frame(frameRoom, f.size) === 0;
    }
    if (followed && (k + 1 + warm) % every === 0) {
      F._scan_prime(primeRoom);
      primes.push({ after: k, bytes: HEAPU8.slice(primeRoom, primeRoom + primeBytes) });
    }
    at += f.size;
  }
  F._free(frameRoom);
  F._free(primeRoom);
  offsets.push(base + at);  // where the chain ends
  return { offered: true, start: start, offsets: offsets, primes: primes, tagFrame: tagFrame, size: file.size };
}

// The decoder's image now, or null inside a frame.
function image(F, room, bytes) {
  return F._decoder_image(room) === 0 ? HEAPU8.slice(room, room + bytes) : null;
}

async function decode(job) {
  var F = Module;
  var offsets = job.offsets;  // the frames' starts from job.from on, and the end of the last
  var frames = offsets.length - 1;
  var from = offsets[0], to = job.tail ? job.size : offsets[frames];
  var bytes = await readSlice(job.file, from, to);
  if (bytes.length !== to - from) throw new Error('the file ended early');
  var imageBytes = F._image_size();
  var input = F._malloc(Math.max(1, bytes.length));
  var given = F._malloc(Math.max(imageBytes, F._prime_size()));
  var room = F._malloc(imageBytes);
  if (!input || !given || !room) throw new Error('no memory for the input');
  HEAPU8.set(bytes, input);
  bytes = null;
  // Where the stretch's own frames begin in OFFSETS: after the two frames a
  // primed decoder is given first.
  var own = 0, started;
  if (job.prime) {
    HEAPU8.set(job.prime, given);
    own = 2;
    started = F._decoder_start_primed(input, offsets[2] - from, given);
  } else if (job.image) {
    HEAPU8.set(job.image, given);
    started = F._decoder_start_from(given);
  } else {
    started = F._decoder_start();
  }
  if (started !== 0) throw new Error('the decoder cannot start');
  var counts = new Int32Array(frames - own + (job.tail ? 1 : 0));
  var samples = [], channels = [];
  // The samples go into one buffer, the one the game's side handed back
  // from an earlier run where it is there: no new memory for each run.
  var pcm = new Int16Array(job.spare || new ArrayBuffer(PCM_BYTES)), put = 0;
  var left = F._decoder_left() >> 1, right = F._decoder_right() >> 1;
  var stopped = false;
  function take(m) {
    samples.push(m);
    if (m < 0) {
      channels.push(0);
      stopped = true;
      return;
    }
    channels.push(F._decoder_channels());
    if (put + 2 * m > pcm.length) {
      var larger = new Int16Array(Math.max(2 * pcm.length, put + 2 * m));
      larger.set(pcm.subarray(0, put));
      pcm = larger;
    }
    pcm.set(HEAP16.subarray(left, left + m), put);
    pcm.set(HEAP16.subarray(right, right + m), put + m);
    put += 2 * m;
  }
  // Bytes [a, b) of the file to the decoder, then the chunks it can give
  // from what it holds, as the converter asks for them.
  function feed(a, b, k) {
    var before = samples.length;
    var m = F._decoder_feed(input + (a - from), b - a);
    while (m !== 0) {
      take(m);
      if (stopped) break;
      m = F._decoder_feed(input + (a - from), 0);
    }
    counts[k] = samples.length - before;
  }
  var atFirst = null, atEnd = null;
  var firstAt = job.first - job.from;  // the stretch's first frame in OFFSETS
  for (var k = own; k < frames && !stopped; k++) {
    if (k === firstAt && job.prime) atFirst = image(F, room, imageBytes);
    feed(offsets[k], offsets[k + 1], k - own);
  }
  if (!job.tail && !stopped) atEnd = image(F, room, imageBytes);
  if (job.tail && !stopped && to > offsets[frames]) feed(offsets[frames], to, frames - own);
  F._free(input);
  F._free(given);
  F._free(room);
  return { job: job.id, counts: counts, samples: Int32Array.from(samples), channels: Uint8Array.from(channels),
    pcm: pcm, atFirst: atFirst, atEnd: atEnd };
}

function moved(answer) {
  var list = [answer.counts.buffer, answer.samples.buffer, answer.channels.buffer, answer.pcm.buffer];
  if (answer.atFirst) list.push(answer.atFirst.buffer);
  if (answer.atEnd) list.push(answer.atEnd.buffer);
  return list;
}

self.onmessage = function (event) {
  var ask = event.data;
  decoderReady.then(async function () {
    if (ask.scan) {
      var found = await scan(ask.scan, ask.every, ask.warm);
      if (!found.offered) { self.postMessage({ scanned: found }); return; }
      var offsets = Float64Array.from(found.offsets);
      found.offsets = offsets;
      self.postMessage({ scanned: found }, [offsets.buffer].concat(found.primes.map(function (p) { return p.bytes.buffer; })));
    } else {
      var done = await decode(ask);
      self.postMessage(done, moved(done));
    }
  }).catch(function (e) {
    self.postMessage({ job: ask.id, failed: String(e && e.message || e) });
  });
};
