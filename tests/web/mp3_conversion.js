// The page's MP3 conversion, its files a page of the tab's memory at a
// time, makes the desktop game's temporary WAV byte for byte (wav_of), for
// MP3s of several kinds (conversion_songs.sh): a VBR song with a silence,
// a mono one with checksums, one with ID3 tags on both ends, MPEG-2 at
// 22.05 kHz (whose WAV the game then refuses), and one with noise in the
// middle of its frames. No error in the console.
//
// usage: node mp3_conversion.js SONGS_DIR WAV_OF
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const w = require('./lib');

const [songsDir, wavOf] = process.argv.slice(2);
const SONGS = [
  { file: 'vbr with a gap.mp3' },
  { file: 'mono with checksums.mp3' },
  { file: 'tagged.mp3' },
  { file: 'half rate.mp3', refused: true },
  { file: 'broken.mp3' },
];

function digest(bytes) { return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16); }

function desktopWav(song) {
  const out = path.join(w.ARTIFACTS, `desktop ${path.basename(song, '.mp3')}.wav`);
  fs.rmSync(out, { force: true });
  execFileSync(wavOf, [song, out], { stdio: ['ignore', 'ignore', 'ignore'] });
  return fs.readFileSync(out);
}

w.run(async () => {
  if (!songsDir || !wavOf || !fs.existsSync(wavOf)) w.fail(`usage: mp3_conversion.js SONGS_DIR WAV_OF`);
  const { page, problems } = await w.openAtTitle();
  for (const song of SONGS) {
    const source = path.join(songsDir, song.file);
    if (!fs.existsSync(source)) w.fail(`no song "${source}"`);
    const desktop = desktopWav(source);
    const temporary = '/' + song.file.replace(/mp3$/, 'wav');

    await w.titleToMenu(page);
    await w.chooseWith(page, source, () => w.key(page, 'Enter'));
    await w.waitScreen(page, `difficulty ${song.file}`, 30, 'difficulty', '0');
    await w.key(page, 'Enter');
    if (song.refused) {
      const box = await w.waitFor(`the refusal of ${song.file}`, 60, () => w.messageText(page));
      if (!/サンプリング周波数が違います/.test(box.text)) w.fail(`${song.file}: the message says "${box.text}"`);
    } else {
      await w.waitScreen(page, `play ${song.file}`, 120, 'play');
    }
    const made = await w.readGameFile(page, temporary);
    if (!made) w.fail(`${song.file}: no temporary WAV ${temporary}`);
    if (!made.equals(desktop)) {
      let at = 0;
      while (at < made.length && at < desktop.length && made[at] === desktop[at]) at++;
      w.fail(`${song.file}: the page's WAV (${made.length} bytes, ${digest(made)}) differs from the desktop's ` +
        `(${desktop.length} bytes, ${digest(desktop)}) from byte ${at} on`);
    }
    w.log(`${song.file}: the page's WAV is the desktop's (${made.length} bytes, ${digest(made)})`);
    if (song.refused) {
      await w.key(page, 'Enter');
      await w.waitFor('the message to close', 10, async () => !(await w.messageText(page)));
    } else {
      await w.key(page, 'Escape');
    }
    await w.waitScreen(page, `title after ${song.file}`, 30, 'title');
  }
  w.expectNoProblems(problems);
});
