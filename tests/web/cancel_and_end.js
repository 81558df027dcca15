// A cancelled file chooser is a cancelled dialog, as on the desktop: no play,
// the title comes back, and nothing is left in the tab's music folder. "End" then ends the game, and
// the page says so and offers another game, which starts at the title again.
'use strict';
const w = require('./lib');

w.run(async () => {
  const { browser, page, problems } = await w.openAtTitle();
  await w.titleToMenu(page);
  await w.chooseWith(page, null, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'title-after-cancel', 20, 'title');
  const music = await page.evaluate(() => {
    try { return Module.FS.readdir('/music').filter((n) => n !== '.' && n !== '..'); } catch (e) { return []; }
  });
  if (music.length) w.fail(`a cancelled chooser left ${music.join(', ')} in the tab`);

  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu-again', 15, 'menu');
  await w.moveCursor(page, 'menu', 2, 'ArrowDown');
  await w.key(page, 'Enter');
  await w.waitFor('the page saying the game has ended', 20, () => w.gameEnded(page));
  await page.screenshot({ path: `${w.ARTIFACTS}/ended.png` });
  const canvasShown = await page.evaluate(() => document.getElementById('canvas').style.display !== 'none');
  if (canvasShown) w.fail('the game\'s picture is still on show after the end');
  w.expectNoProblems(problems);

  // Play again: the page starts anew at the title.
  await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.click('#sonabel-ended button')]);
  await w.waitScreen(page, 'title-again', 60, 'title');
});
