// A song too long for the memory the tab has left for the game: the game's
// memory cannot grow (the browser refuses, as a phone's does when it has no
// more to give) and nearly all of it is taken, so the game converts a
// ten-minute MP3 (whose pieces are small) and then cannot have room for its
// level values. The player gets the game's own message in the page's
// dialog, not a crashed tab; the temporary WAV is gone; once the message is
// dismissed the game ends, and the page says it ended with an error. No
// error in the console.
//
// usage: node memory_message.js TEN_MINUTES.mp3
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
// Room left for the game: enough for the conversion's buffers (the decoder
// wants between 128 and 192 KB), not for the 0.6 MB of level values of ten
// minutes of music (which fit in 512 KB with what the conversion gives back).
const ROOM_LEFT = 288 * 1024;

// The browser's refusal: a WebAssembly memory does not grow any more, as
// when the tab has no more memory to give.
function refuseGrowth() {
  WebAssembly.Memory.prototype.grow = function () {
    throw new RangeError('WebAssembly.Memory.grow(): the tab has no more memory');
  };
}

// Takes the game's free memory, in pieces from 1 MB down to 4 KB, then
// gives back room of about `left` bytes. Returns the bytes taken.
function takeMemory(left) {
  const taken = [];
  let bytes = 0;
  for (let piece = 1 << 20; piece >= 4096; piece >>= 1) {
    for (;;) {
      const at = Module._malloc(piece);
      if (!at) break;
      taken.push([at, piece]);
      bytes += piece;
    }
  }
  // room for the conversion, given back in the last pieces taken
  let given = 0;
  while (given < left && taken.length) {
    const [at, piece] = taken.pop();
    Module._free(at);
    given += piece;
    bytes -= piece;
  }
  return bytes;
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(source, song);
  // the game in a tab whose memory does not grow
  const { browser, page, problems } = await w.openAtTitle({ prepare: (p) => p.evaluateOnNewDocument(refuseGrowth) });
  if (!(await page.evaluate(() => WebAssembly.Memory.prototype.grow.toString().includes('no more memory')))) {
    w.fail('the refusal to grow is not in place');
  }
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 30, 'difficulty', '0');
  const taken = await page.evaluate(takeMemory, ROOM_LEFT);
  if (taken < 16 * 1024 * 1024) w.fail(`only ${taken} bytes of the game's memory could be taken`);
  w.log(`${(taken / 1048576).toFixed(1)} MB of the game's memory taken`);
  await w.key(page, 'Enter');

  const box = await w.waitFor('the game\'s message', 300, () => w.messageText(page));
  await page.screenshot({ path: path.join(w.ARTIFACTS, 'message.png') });
  if (box.caption !== 'ソナベル ver1.3' || box.text !== 'メモリが確保できません') {
    w.fail(`the message is "${box.caption}": "${box.text}"`);
  }
  const cwd = await page.evaluate(() => Module.FS.cwd());
  if (await w.gameFileExists(page, path.posix.join(cwd, 'ten minutes.wav'))) {
    w.fail('the temporary WAV is still in the tab while the message is up');
  }
  await w.key(page, 'Enter');
  await w.waitFor('the page saying the game has ended', 30, () => w.gameEnded(page));
  const ended = await page.evaluate(() => document.getElementById('sonabel-ended').textContent);
  if (!/エラー/.test(ended)) w.fail(`the ended page says "${ended}", not that the game ended with an error`);
  w.expectNoProblems(problems);
});
