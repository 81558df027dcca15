// Big files of the tab's file system grow in place. The temporary WAV of an
// MP3 is written a piece at a time; the file system keeps a file in one
// array and, as it grows, makes a new array an eighth larger and copies the
// old one over, so a five-minute song's 53 MB leave several hundred MB of
// old arrays behind for the garbage collector: the tab's peak memory. A
// file that grows past 1 MB moves once into a resizable buffer, which then
// grows where it is. Browsers without resizable buffers keep the file
// system's own way.
// Relies on emscripten's own: MEMFS.expandFileStorage (the file system's growth of a file)
(function () {
  'use strict';
  var IN_PLACE_FROM = 1 << 20;
  var MOST = 2 * 1024 * 1024 * 1024 - 65536;
  var STEP = 1.125;

  function resizableCopy(node, capacity) {
    var buffer = new ArrayBuffer(capacity, { maxByteLength: MOST });
    if (!buffer.resizable) return null;
    var contents = new Uint8Array(buffer);  // follows the buffer's size
    if (node.usedBytes > 0) contents.set(node.contents.subarray(0, node.usedBytes), 0);
    return contents;
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    var copyToGrow = MEMFS.expandFileStorage;
    MEMFS.expandFileStorage = function (node, capacity) {
      var contents = node.contents;
      var have = contents ? contents.length : 0;
      if (capacity <= have) return;
      if (capacity < IN_PLACE_FROM || capacity > MOST) return copyToGrow.apply(this, arguments);
      var wanted = Math.min(MOST, Math.max(capacity, Math.floor(have * STEP)));
      try {
        if (contents && contents.buffer.resizable && contents.byteOffset === 0) {
          contents.buffer.resize(wanted);
          return;
        }
        var moved = resizableCopy(node, wanted);
        if (moved) {
          node.contents = moved;
          return;
        }
      } catch (e) {
        // no room to reserve: the file system's own way
      }
      return copyToGrow.apply(this, arguments);
    };
  });
})();
