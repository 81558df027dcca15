// The keys while a dialog is over the game, one rule for every dialog
// (sonabelPage.captureKeys), tried on the message box and on the share
// offer (the page's button where the browser would not open a tab): a key
// pressed on a dialog, its release too, never reaches the game; a key held
// from before the dialog answers nothing on it, and its release reaches the
// game, so that the game does not keep it held; the dialog's own keys
// close it. The game's side is what passes the page's capture (a listener
// on the document, after the window's).
'use strict';
const w = require('./lib');

w.run(async () => {
  const { page, problems } = await w.openAtTitle();
  await page.evaluate(() => {
    window.gameKeys = [];
    for (const type of ['keydown', 'keyup']) {
      document.addEventListener(type, (e) => gameKeys.push(`${e.type} ${e.key}`), true);
    }
  });
  const gameKeys = () => page.evaluate(() => gameKeys.splice(0).join(', '));
  const expectGameKeys = async (step, want) => {
    const got = await gameKeys();
    if (got !== want) w.fail(`${step}: the game got "${got}", not "${want}"`);
  };

  // ---- the message box
  await page.keyboard.down(' ');
  await expectGameKeys('Space held before the message', 'keydown  ');
  await page.evaluate(() => sonabelDesktop.showMessage('text', 'caption'));
  await page.keyboard.down(' ');  // the held key's repeat
  if (!(await page.evaluate(() => sonabelDesktop.messageOpen()))) w.fail('a held key\'s repeat closed the message');
  await page.keyboard.up(' ');
  await expectGameKeys('Space held from before, repeated and let go on the message', 'keyup  ');
  await page.keyboard.press('ArrowRight');
  await expectGameKeys('an arrow on the message', '');
  if (!(await page.evaluate(() => sonabelDesktop.messageOpen()))) w.fail('an arrow closed the message');
  await page.keyboard.down('Enter');
  if (await page.evaluate(() => sonabelDesktop.messageOpen())) w.fail('Return did not close the message');
  await expectGameKeys('Return on the message', '');
  await page.keyboard.up('Enter');
  await gameKeys();  // the release after the box has gone is the game's again

  // ---- the share offer, where the browser refuses the new tab
  await page.evaluate(() => { window.open = () => null; });
  await page.keyboard.down(' ');
  await page.evaluate(() => sonabelDesktop.openInNewTab(new TextEncoder().encode('<p>share</p>')));
  const offered = await page.evaluate(() => { const d = document.getElementById('sonabel-share'); return !!(d && d.open); });
  if (!offered) w.fail('no share offer over the game');
  await page.keyboard.up(' ');
  await expectGameKeys('Space of the result, let go on the offer', 'keydown  , keyup  ');
  await page.keyboard.press('ArrowDown');
  await expectGameKeys('an arrow on the offer', '');
  await page.keyboard.down('Escape');
  const still = await page.evaluate(() => document.getElementById('sonabel-share').open);
  if (still) w.fail('Escape did not close the share offer');
  await expectGameKeys('Escape on the offer', '');
  await page.keyboard.up('Escape');
  w.log('every dialog kept its keys from the game, and let held keys go');
  w.expectNoProblems(problems);
});
