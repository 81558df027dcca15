// The page hidden mid-play: another tab comes in front for a few seconds,
// then the game's tab again. While it is hidden the game stands still and
// the sound's clock does not move (the music waits with the chart); shown
// again, both go on, and the play reaches its result. The music, played by
// the browser's media element, stands still and goes on with them. No error
// in the console.
//
// usage: node hidden_page.js
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

const AWAY_MS = 6000;

// The game's frames so far (each frame's wait asks for an animation frame),
// the sound's context, and where the music (the browser's media element,
// for a song of a megabyte and more) stands.
function gameState(page) {
  return page.evaluate(() => {
    const c = Module.SDL2 && Module.SDL2.audioContext;
    const m = typeof sonabelMusic !== 'undefined' && sonabelMusic.current();
    return { frames: window.gameFrames, hidden: document.hidden, clock: c ? c.currentTime : null,
      sound: c ? c.state : null, music: m ? m.audio.currentTime : null };
  });
}

w.run(async () => {
  // Twenty seconds of a tune, played on Movie (the ship is never hit).
  const song = path.join(w.ARTIFACTS, 'hidden_page.wav');
  execFileSync('python3', [path.join(w.HERE, '..', 'e2e', 'make_song.py'), song, '--kind', 'tune', '--seconds', '20']);
  const { browser, page, problems } = await w.openAtTitle({
    prepare: (p) => p.evaluateOnNewDocument(() => {
      window.gameFrames = 0;
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (cb) => { window.gameFrames++; return raf(cb); };
    }),
  });
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'play', 90, 'play');
  await w.sleep(1500);

  const before = await gameState(page);
  if (before.sound !== 'running') w.fail(`the sound is ${before.sound} during the play`);
  const other = await browser.newPage();
  await other.bringToFront();
  await w.waitFor('the game\'s tab hidden', 10, async () => (await gameState(page)).hidden);
  const hiddenAt = await gameState(page);
  await w.sleep(AWAY_MS);
  const away = await gameState(page);
  const moved = away.clock - hiddenAt.clock;
  w.log(`hidden ${AWAY_MS / 1000} s: the sound's clock moved ${moved.toFixed(3)} s (${away.sound}), ` +
    `the game went through ${away.frames - hiddenAt.frames} frames`);
  if (moved > 0.25) w.fail(`the sound's clock moved ${moved.toFixed(3)} s while the page was hidden`);
  if (before.music === null) w.fail('the song does not play through the media element');
  const musicMoved = away.music - hiddenAt.music;
  if (musicMoved > 0.25) w.fail(`the music moved ${musicMoved.toFixed(3)} s while the page was hidden`);
  if (away.frames - hiddenAt.frames > 1) w.fail(`the game drew ${away.frames - hiddenAt.frames} frames while hidden`);

  await page.bringToFront();
  await other.close();
  await w.waitFor('the game\'s tab shown', 10, async () => !(await gameState(page)).hidden);
  await w.sleep(1500);
  const back = await gameState(page);
  w.log(`shown again: the sound ${back.sound}, its clock ${(back.clock - away.clock).toFixed(3)} s on, ` +
    `${back.frames - away.frames} frames`);
  if (back.sound !== 'running' || back.clock - away.clock < 0.5) w.fail('the sound did not go on with the game');
  if (back.music - away.music < 0.5) w.fail('the music did not go on with the game');
  if (back.frames - away.frames < 20) w.fail(`the game drew only ${back.frames - away.frames} frames once shown`);
  await w.waitScreen(page, 'still-play', 20, 'play');
  await w.waitScreen(page, 'result', 120, 'result');
  w.expectNoProblems(problems);
});
