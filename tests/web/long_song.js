// Long songs in Chromium, their bytes kept out of the tab's memory
// (long_song_flow.js): a ten-minute MP3's temporary WAV mostly in the tab's
// storage, the music heard, the WAV gone once new music is chosen, and a
// twenty-minute WAV's chart equal to the desktop game's, record by record.
// No error in the console.
//
// usage: node long_song.js TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF
'use strict';
const w = require('./lib');
const { prepareLongSongs, longSongFlow } = require('./long_song_flow');

const [mp3Source, wavSource, chartOf] = process.argv.slice(2);
const KEYS = { Return: 'Enter', Escape: 'Escape' };

w.run(async () => {
  const songs = prepareLongSongs(mp3Source, wavSource, chartOf);
  const { page, problems } = await w.openAtTitle();
  await longSongFlow({
    js: (body) => page.evaluate(`(async () => { ${body} })()`),
    key: (name) => w.key(page, KEYS[name]),
    choose: (file) => w.chooseWith(page, file, () => w.key(page, 'Enter')),
    waitScreen: (name, seconds, screen, arg) => w.waitScreen(page, name, seconds, screen, arg),
  }, songs);
  w.expectNoProblems(problems);
});
