// A song the tab cannot keep: the browser gives the page's storage a quota
// of 8 MB, and a ten-minute MP3's temporary WAV (106 MB, of which the page
// keeps 64 MB in memory) needs more. The conversion stops at the refusal,
// the player gets the game's own message in the page's dialog, Return
// dismisses it and the title follows; nothing of the WAV is left, in the
// file system or in storage, and the game goes on (the menu opens again).
// No error in the console.
//
// usage: node storage_refused.js TEN_MINUTES.mp3
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const QUOTA = 8 * 1024 * 1024;

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(source, song);
  // The quota from the page's first load on, as a phone short of room
  // gives it.
  const served = await w.serve();
  const browser = await w.launch();
  const { page, problems } = await w.openGame(browser, served.url, async (p) => {
    const cdp = await p.target().createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(served.url).origin, quotaSize: QUOTA });
  });
  await w.waitScreen(page, 'title', 60, 'title');
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 30, 'difficulty', '0');
  await w.key(page, 'Enter');

  const box = await w.waitFor('the game\'s message', 120, () => w.messageText(page));
  await page.screenshot({ path: path.join(w.ARTIFACTS, 'message.png') });
  if (box.caption !== 'ソナベル ver1.3' || box.text !== 'ファイルを開けません') {
    w.fail(`the message is "${box.caption}": "${box.text}"`);
  }
  const left = await page.evaluate(async () => ({
    files: Module.FS.readdir('/').filter((n) => /\.wav$/.test(n) && n !== 'ピチューン効果音.wav'),
    stored: await sonabelFiles.storedPages(),
  }));
  if (left.files.length) w.fail(`the temporary WAV is still in the tab while the message is up: ${left.files}`);
  w.log('the refusal shows in the page\'s dialog; no WAV in the file system');
  await w.key(page, 'Enter');
  await w.waitFor('the message to close', 10, async () => !(await w.messageText(page)));
  await w.waitScreen(page, 'title-after-refusal', 30, 'title');
  await w.waitFor('the WAV gone from storage', 30, () => page.evaluate(async () => (await sonabelFiles.storedPages()) === 0));
  w.log('nothing of the WAV is left in storage');
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu-after-refusal', 15, 'menu');
  w.expectNoProblems(problems);
});
