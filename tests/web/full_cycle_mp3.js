// A whole game in the page on an MP3 with a Japanese name: the title picture,
// the menu, the browser's file chooser (for .mp3 and .wav) taking 曲.mp3, the
// temporary 曲.wav in the tab's file system holding what `lame --decode`
// makes of the same file, the progress screen with a percentage, the music
// heard while the play runs, the result; Space opens the share page in a new
// tab, and it is the desktop game's share page for the same song and score;
// the temporary WAV is gone once the game has ended, and the page says it
// has. No error in the page's console all along.
//
// usage: node full_cycle_mp3.js SONG.mp3 SHARE_PAGE_OF
//   SONG.mp3: a song that an idle ship survives on Easy;
//   SHARE_PAGE_OF: the desktop game's share page for a song name and score.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

const [mp3Source, sharePageOf] = process.argv.slice(2);

w.run(async () => {
  if (!mp3Source || !fs.existsSync(mp3Source)) w.fail(`no song "${mp3Source}"`);
  const song = path.join(w.ARTIFACTS, '曲.mp3');
  fs.copyFileSync(mp3Source, song);

  const { browser, page, problems } = await w.openAtTitle();
  await w.titleToMenu(page);

  // Music Select is the first item: Return opens the chooser.
  const accept = await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  if (accept !== '.mp3,.wav') w.fail(`the chooser accepts "${accept}", not the game's two filters .mp3 and .wav`);
  await w.waitScreen(page, 'chooser-answered', 20, 'difficulty', '0');
  const chosen = await w.readGameFile(page, '/music/曲.mp3');
  if (!chosen || !chosen.equals(fs.readFileSync(song))) w.fail('the chosen file is not in the tab as /music/曲.mp3');

  // What SDL's audio output plays, buffer by buffer, from now on; and the
  // progress frames: the page hears of each one the game shows (for tests)
  // and keeps a copy of the canvas, taken before the tab is handed back.
  await page.evaluate(() => {
    window.audioPeaks = [];
    const audio = Module.SDL2 && Module.SDL2.audio;
    if (audio && audio.scriptProcessorNode) {
      audio.scriptProcessorNode.addEventListener('audioprocess', (e) => {
        let peak = 0;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
          for (const v of e.outputBuffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
        }
        window.audioPeaks.push({ peak, frames: e.outputBuffer.length });
      });
    }
    window.progressShots = [];
    Module.onProgressFrameShown = (canvas) => {
      if (window.progressShots.length < 40) window.progressShots.push(canvas.toDataURL('image/png'));
    };
  });
  await w.moveCursor(page, 'difficulty', 1, 'ArrowRight');
  await w.key(page, 'Enter');

  await w.waitScreen(page, 'play', 90, 'play');

  // The temporary WAV is there, and it is the decoder's output.
  const cwd = await page.evaluate(() => Module.FS.cwd());
  const wavPath = path.posix.join(cwd, '曲.wav');
  const wav = await w.readGameFile(page, wavPath);
  if (!wav) w.fail(`no temporary ${wavPath} in the tab during the play`);
  const gameWav = path.join(w.ARTIFACTS, 'game.wav');
  const refWav = path.join(w.ARTIFACTS, 'lame-decode.wav');
  fs.writeFileSync(gameWav, wav);
  execFileSync('lame', ['--quiet', '--decode', song, refWav]);
  try {
    execFileSync('python3', [path.join(w.HERE, '..', 'windows', 'same_samples.py'), gameWav, refWav],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    w.fail(`the temporary WAV differs from lame --decode: ${e.stdout}${e.stderr}`);
  }
  w.log('the temporary WAV holds the samples of lame --decode');

  // The progress screen was shown with its percentage.
  const shots = await page.evaluate(() => { const s = window.progressShots; Module.onProgressFrameShown = null; return s; });
  const percents = new Set();
  let progress = 0;
  for (const [i, dataUrl] of shots.entries()) {
    const png = Buffer.from(dataUrl.split(',')[1], 'base64');
    const ppm = path.join(w.ARTIFACTS, `progress-${i}.ppm`);
    execFileSync('convert', ['png:-', `ppm:${ppm}`], { input: png });
    if (w.shot(['check', ppm, 'analysis']).ok) {
      if (progress++ === 0) w.keepPng(ppm, 'progress');
      percents.add(w.shot(['stats', ppm, '276', '216', '90', '28']).out);
    } else {
      w.keepPng(ppm, `progress-${i}-not-progress`);
    }
    fs.rmSync(ppm);
  }
  if (progress === 0) w.fail(`none of the ${shots.length} frames shown during the analysis was the progress screen`);
  w.log(`${progress} progress frames shown, ${percents.size} different percentages`);


  // The result, with the share offer on Easy.
  await w.waitScreen(page, 'result', 120, 'result', 'share');
  // The music played: SDL's audio output ran, and held sound for seconds on
  // end (the song is a quiet, steady hum; the hit sound comes only now and
  // then, and lasts a fraction of a second).
  const heard = await page.evaluate(() => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    let run = 0;
    let longest = 0;
    for (const p of window.audioPeaks) {
      run = p.peak > 0.001 ? run + p.frames : 0;
      longest = Math.max(longest, run);
    }
    return { state: context ? context.state : 'none', rate: context ? context.sampleRate : 0,
      buffers: window.audioPeaks.length, longest };
  });
  if (heard.state !== 'running') w.fail(`the audio context is ${heard.state}, not running`);
  const seconds = heard.longest / heard.rate;
  if (!(seconds >= 3)) w.fail(`the music was not heard: the longest stretch of sound was ${seconds.toFixed(2)} s`);
  w.log(`audio context running at ${heard.rate} Hz; ${seconds.toFixed(1)} s of sound on end (${heard.buffers} buffers)`);

  await w.checkSharePage(browser, page, () => w.key(page, ' '), sharePageOf, '曲.mp3');

  // Back to the title; Escape there ends the game, and the WAV goes with it.
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'title-again', 20, 'title');
  if (!(await w.gameFileExists(page, wavPath))) w.fail('the temporary WAV is gone before the game ended');
  await w.key(page, 'Escape');
  await w.waitFor('the page saying the game has ended', 20, () => w.gameEnded(page));
  if (await w.gameFileExists(page, wavPath)) w.fail('the temporary WAV is still in the tab after the game ended');
  const endedText = await page.evaluate(() => document.getElementById('sonabel-ended').textContent);
  if (!/終了しました/.test(endedText) || !/Play again/.test(endedText)) w.fail(`the ended page says "${endedText}"`);
  await page.screenshot({ path: path.join(w.ARTIFACTS, 'ended.png') });
  w.expectNoProblems(problems);
});
