// The page's MP3 conversion, its files a page of the tab's memory at a
// time, makes the desktop game's temporary WAV byte for byte (wav_of), for
// MP3s of several kinds (conversion_songs.sh): a VBR song with a silence,
// a mono one with checksums, one with ID3 tags on both ends, MPEG-2 at
// 22.05 kHz (whose WAV the game then refuses), and one with noise in the
// middle of its frames. No error in the console.
//
// The first four go through the page's decoding workers, each run of frames
// taken at the first try (its decoder primed right); the broken one is
// decoded by the converter itself. And once more the VBR song with the
// primes of some runs spoiled on their way to the workers (a wrapper of the
// page's Worker): those runs' decoders do not stand where the song's own
// decoder stands, the check must see it and decode them again, and the WAV
// must still be the desktop's.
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
  { file: 'vbr with a gap.mp3', workers: true },
  { file: 'mono with checksums.mp3', workers: true },
  { file: 'tagged.mp3', workers: true },
  { file: 'half rate.mp3', refused: true, workers: true },
  { file: 'broken.mp3', workers: false },
  { file: 'vbr with a gap.mp3', workers: true, spoiled: true },
];

// Put into the page before the game: while window.sonabelSpoilPrimes is
// set, every other run's prime reaches its worker with its count of decoded
// granules (the prime's last two words) one off: its decoder's synthesis
// then turns out of step with the song's own decoder.
function spoilPrimes() {
  const Plain = window.Worker;
  window.sonabelSpoiled = 0;
  window.Worker = class extends Plain {
    postMessage(message, transfer) {
      if (window.sonabelSpoilPrimes && message && message.prime && (message.first / 512) % 2 === 1) {
        message.prime[message.prime.length - 8] ^= 1;
        window.sonabelSpoiled++;
      }
      return super.postMessage(message, transfer);
    }
  };
}

// What the decoding workers did with the song: its runs and those decoded
// again, or null when the converter decoded it itself.
function checkRuns(song, figures, spoiled) {
  if (!song.workers) {
    if (figures) w.fail(`${song.file}: the workers took a song they cannot (${JSON.stringify(figures)})`);
    return 'decoded by the converter itself';
  }
  if (!figures || figures.runs < 2) w.fail(`${song.file}: not decoded in runs by the workers (${JSON.stringify(figures)})`);
  if (song.spoiled) {
    if (spoiled < 1 || figures.again !== spoiled) {
      w.fail(`${song.file}: ${spoiled} runs had spoiled primes, ${figures.again} were decoded again`);
    }
  } else if (figures.again !== 0) {
    w.fail(`${song.file}: ${figures.again} of ${figures.runs} runs were decoded again (their primes were wrong)`);
  }
  return `${figures.runs} runs, ${figures.again} decoded again`;
}

function digest(bytes) { return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16); }

function desktopWav(song) {
  const out = path.join(w.ARTIFACTS, `desktop ${path.basename(song, '.mp3')}.wav`);
  fs.rmSync(out, { force: true });
  execFileSync(wavOf, [song, out], { stdio: ['ignore', 'ignore', 'ignore'] });
  return fs.readFileSync(out);
}

w.run(async () => {
  if (!songsDir || !wavOf || !fs.existsSync(wavOf)) w.fail(`usage: mp3_conversion.js SONGS_DIR WAV_OF`);
  const { page, problems } = await w.openAtTitle({ prepare: (p) => p.evaluateOnNewDocument(spoilPrimes) });
  for (const song of SONGS) {
    const source = path.join(songsDir, song.file);
    if (!fs.existsSync(source)) w.fail(`no song "${source}"`);
    const desktop = desktopWav(source);
    const temporary = '/' + song.file.replace(/mp3$/, 'wav');

    await page.evaluate((on) => { window.sonabelSpoilPrimes = on; window.sonabelSpoiled = 0; }, !!song.spoiled);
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
    const { figures, spoiled } = await page.evaluate(() => ({ figures: sonabelDecoding.figures(),
      spoiled: window.sonabelSpoiled }));
    const runs = checkRuns(song, figures, spoiled);
    w.log(`${song.file}${song.spoiled ? ' (spoiled primes)' : ''}: the page's WAV is the desktop's ` +
      `(${made.length} bytes, ${digest(made)}); ${runs}`);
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
