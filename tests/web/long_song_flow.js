// The long-song run's steps, the same in every engine driven from here
// (long_song.js in Chromium, firefox_cycle.js's "long" in Firefox; WebKit's
// are webkit_cycle.py's own): a ten-minute MP3 decoded by the page's
// workers, its temporary WAV kept mostly in the tab's storage and the music
// heard; a twenty-minute WAV chosen next, the MP3's temporary WAV gone from
// the file system and from storage, and the WAV's chart equal to the desktop
// game's chart of the same file (chart_of), record by record. Escape back to
// the title.
//
// `io` is the engine's: js(body) the value of an async function body in the
// page; key(name) Return or Escape as the player presses it; choose(file)
// Music Select answered with the file; waitScreen(name, seconds, screen, arg).
// The MP3 goes through the page's decoding workers (mp3_decoding.js), every
// run of its frames taken at the first try.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

const SECONDS = 600;
const TEMPORARY = '/ten minutes.wav';
const BAR_STREAM = 5;  // the kind of a bar stream's records
const PAGE_CHECKS = fs.readFileSync(path.join(__dirname, 'long_song_page.js'), 'utf8');

// The desktop game's chart of the WAV, and the MP3 copied under the name
// whose temporary WAV the run looks for.
function prepareLongSongs(mp3Source, wavSource, chartOf) {
  for (const f of [mp3Source, wavSource, chartOf]) if (!f || !fs.existsSync(f)) w.fail(`no file "${f}"`);
  const mp3 = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(mp3Source, mp3);
  const desktop = JSON.parse(execFileSync(chartOf, [wavSource], { maxBuffer: 1 << 28 }).toString());
  if (desktop.records.length < 100) w.fail(`the desktop's chart of the WAV has ${desktop.records.length} records`);
  w.log(`the desktop's chart of the twenty-minute WAV: ${desktop.records.length} records`);
  return { mp3, wav: wavSource, desktop };
}

async function checksInPage(io) {
  await io.js(`${PAGE_CHECKS}; window.sonabelLongSong = sonabelLongSong; return true;`);
}

// From the title.
async function longSongFlow(io, { mp3, wav, desktop }) {
  await io.key('Return');
  await io.waitScreen('menu', 20, 'menu');
  await io.choose(mp3);
  await io.waitScreen('difficulty', 30, 'difficulty', '0');
  await io.key('Return');
  await io.waitScreen('play', 300, 'play');
  await checksInPage(io);

  const made = await io.js(`return sonabelLongSong.temporaryWav(${JSON.stringify(TEMPORARY)});`);
  if (!made) w.fail(`no temporary WAV ${TEMPORARY} in the play`);
  const seconds = (made.size - 44) / (made.rate * made.channels * 2);
  if (made.channels !== 2 || Math.abs(seconds - SECONDS) > 1) {
    w.fail(`the temporary WAV holds ${seconds.toFixed(1)} s in ${made.channels} channels, not ${SECONDS} s of stereo`);
  }
  if (made.pages.inStorage * 1048576 < made.size / 4 || made.pages.inMemory > 80 || made.pages.misses) {
    w.fail(`the temporary WAV's pages: ${JSON.stringify(made.pages)}`);
  }
  w.log(`the temporary WAV holds ${seconds.toFixed(1)} s of stereo (${(made.size / 1e6).toFixed(1)} MB; ` +
    `${made.pages.inMemory} pages of 1 MiB in memory, ${made.pages.inStorage} in storage)`);
  const runs = await io.js('return sonabelDecoding.figures();');
  if (!runs || runs.runs < 2 || runs.again) w.fail(`the MP3 was not decoded in runs by the workers: ${JSON.stringify(runs)}`);
  w.log(`the MP3 was decoded by ${runs.workers} workers in ${runs.runs} runs, each taken at the first try`);
  const heard = await w.waitFor('the music heard in the play', 60, async () => {
    const h = await io.js('return await sonabelLongSong.musicHeard();');
    return h.peak > 0.001 && h.at >= 1 ? h : null;
  });
  w.log(`the music plays through the ${heard.via === 'element' ? 'browser\'s media element' : 'mixer'} ` +
    `(peak ${heard.peak.toFixed(3)} at ${heard.at.toFixed(1)} s)`);
  if (heard.via !== 'element') w.fail('the song does not play through the browser\'s media element');
  await io.key('Escape');
  await io.waitScreen('title-after-mp3', 30, 'title');
  if (!(await io.js(`return sonabelLongSong.temporaryWav(${JSON.stringify(TEMPORARY)});`))) {
    w.fail('the temporary WAV was removed before new music was chosen');
  }

  // New music: the temporary WAV goes.
  await io.key('Return');
  await io.waitScreen('menu-again', 20, 'menu');
  await io.choose(wav);
  await io.waitScreen('difficulty-wav', 30, 'difficulty', '0');
  if (await io.js(`return sonabelLongSong.temporaryWav(${JSON.stringify(TEMPORARY)});`)) {
    w.fail('the temporary WAV is still there after new music was chosen');
  }
  await w.waitFor('the temporary WAV gone from storage', 30,
    () => io.js('return (await sonabelFiles.storedPages()) === 0;'));
  w.log('the temporary WAV is gone, from the file system and from storage');

  await io.key('Return');
  await io.waitScreen('play-wav', 300, 'play');
  await checksInPage(io);
  const compared = await io.js(`return sonabelLongSong.compareChart(${JSON.stringify(desktop)}, ${BAR_STREAM});`);
  if (!compared.found) w.fail('the desktop chart\'s first records are nowhere in the page\'s memory');
  if (compared.differing.length) w.fail(`the page's chart differs from the desktop's at records ${compared.differing.join(', ')}`);
  const figures = await io.js('return sonabelFiles.figures();');
  if (figures.misses) w.fail(`${figures.misses} reads came before their page`);
  w.log(`the page's chart equals the desktop's, ${desktop.records.length} records; ` +
    `${figures.fetched} pages read from the player's file and from storage`);
  await io.key('Escape');
  await io.waitScreen('title-after-escape', 30, 'title');
}

module.exports = { prepareLongSongs, longSongFlow, TEMPORARY, BAR_STREAM };
