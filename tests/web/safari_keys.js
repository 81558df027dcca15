// Safari's rule, played by the keyboard: the sound starts suspended (as in
// a browser that waits for the player), and every opening of the file
// chooser and every resume of the sound happens inside a trusted click or
// key event. Return on Music Select shows the page's sheet; Return on its
// focused "choose a music file" opens the chooser (cancelled here: the title
// follows); the arrows reach the demo song, which Return takes, and the
// difficulty screen follows. No error in the console.
'use strict';
const w = require('./lib');

w.run(async () => {
  const { page, problems } = await w.openAtTitle({ autoplay: false, prepare: (p) => w.recordGestures(p) });
  await w.titleToMenu(page);
  const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  if (sound !== 'running') w.fail(`the sound is ${sound} after the first key`);

  await w.chooseWith(page, null, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'title-after-cancel', 20, 'title');

  await w.titleToMenu(page);
  await w.key(page, 'Enter');
  await w.waitSheet(page);
  await w.key(page, 'ArrowDown');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (focused !== 'sonabel-sheet-demo') w.fail(`the arrow moved the focus to "${focused}", not the demo song`);
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'demo-taken', 30, 'difficulty', '0');
  if (!(await w.gameFileExists(page, '/music/demo_song.mp3'))) w.fail('the demo song is not in the tab');
  await w.key(page, 'Escape');
  await w.waitScreen(page, 'title-again', 20, 'title');

  await w.expectGestures(page, { chooser: 1, resume: 1 });
  w.expectNoProblems(problems);
});
