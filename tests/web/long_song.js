// A ten-minute stereo MP3 converts, analyses and plays in the tab: the
// temporary WAV holds all ten minutes, the play starts with the music heard,
// Escape gives up and the title follows. No error in the console.
//
// usage: node long_song.js TEN_MINUTES.mp3
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const SECONDS = 600;

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(source, song);
  const { browser, page, problems } = await w.openAtTitle();
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 30, 'difficulty', '0');
  await page.evaluate(() => {
    window.soundingFrames = 0;
    const audio = Module.SDL2 && Module.SDL2.audio;
    if (audio && audio.scriptProcessorNode) {
      audio.scriptProcessorNode.addEventListener('audioprocess', (e) => {
        let peak = 0;
        for (const v of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
        if (peak > 0.001) window.soundingFrames += e.outputBuffer.length;
      });
    }
  });
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'play', 300, 'play');

  const cwd = await page.evaluate(() => Module.FS.cwd());
  const data = await page.evaluate((p) => {
    const head = Module.FS.readFile(p).subarray(0, 44);
    return { size: Module.FS.stat(p).size, rate: new DataView(head.buffer, head.byteOffset).getUint32(24, true),
      channels: new DataView(head.buffer, head.byteOffset).getUint16(22, true) };
  }, path.posix.join(cwd, 'ten minutes.wav'));
  const seconds = (data.size - 44) / (data.rate * data.channels * 2);
  if (data.channels !== 2 || Math.abs(seconds - SECONDS) > 1) {
    w.fail(`the temporary WAV holds ${seconds.toFixed(1)} s in ${data.channels} channels, not ${SECONDS} s of stereo`);
  }
  w.log(`the temporary WAV holds ${seconds.toFixed(1)} s of stereo (${(data.size / 1e6).toFixed(1)} MB)`);
  // Two seconds of sound heard, however long a busy machine takes to play
  // them (the song is ten minutes long: its play lasts longer than the wait).
  const heard = () => page.evaluate(() => window.soundingFrames / Module.SDL2.audioContext.sampleRate);
  const sounding = await w.waitFor('two seconds of the music heard in the play', 60, async () => {
    const s = await heard();
    return s >= 2 ? s : 0;
  });
  w.log(`${sounding.toFixed(1)} s of music heard`);

  await w.key(page, 'Escape');
  await w.waitScreen(page, 'title-after-escape', 30, 'title');
  w.expectNoProblems(problems);
});
