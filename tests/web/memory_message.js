// A song too long for the memory the tab gives the game: the browser lets
// the game's memory grow to 100 MB and no further (as a phone's does, sooner
// than a desktop's); the page takes a ten-minute MP3, converts it, and then
// cannot hold its samples. The player gets the game's own message in the
// page's dialog, not a crashed tab; the temporary WAV is gone; once the
// message is dismissed the game ends, and the page says it ended with an
// error. No error in the console.
//
// usage: node memory_message.js TEN_MINUTES.mp3
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const MEMORY_LIMIT = 100 * 1024 * 1024;

// The browser's refusal: a WebAssembly memory that would pass the limit
// does not grow, as when the tab has no more memory to give.
function limitMemory(limit) {
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (this.buffer.byteLength + pages * 65536 > limit) {
      throw new RangeError('WebAssembly.Memory.grow(): the tab has no more memory');
    }
    return grow.call(this, pages);
  };
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(source, song);
  // the game in a tab whose memory stops at the limit
  const { browser, page, problems } = await w.openAtTitle({
    prepare: (p) => p.evaluateOnNewDocument(limitMemory, MEMORY_LIMIT),
  });
  if (!(await page.evaluate(() => WebAssembly.Memory.prototype.grow.toString().includes('no more memory')))) {
    w.fail('the memory limit is not in place');
  }
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 30, 'difficulty', '0');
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
