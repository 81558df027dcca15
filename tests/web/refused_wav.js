// A WAV file sampled at 48 kHz is refused: after the difficulty choice the
// game's message shows in the page's own dialog (not the browser's alert),
// with the game's caption and text; Return dismisses it, the title follows,
// and the game goes on (the menu opens again). No error in the console.
//
// usage: node refused_wav.js SONG48K.wav
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, '48k.wav');
  fs.copyFileSync(source, song);
  const { browser, page, problems } = await w.openAtTitle();
  page.on('dialog', async (d) => {
    problems.push(`the browser's own ${d.type()} dialog was used: ${d.message()}`);
    await d.dismiss();
  });
  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 20, 'difficulty', '0');
  await w.key(page, 'Enter');

  const box = await w.waitFor('the game\'s message', 30, () => w.messageText(page));
  await page.screenshot({ path: path.join(w.ARTIFACTS, 'message.png') });
  if (box.caption !== 'ソナベル ver1.3') w.fail(`the message's caption is "${box.caption}"`);
  if (box.text !== '音楽ファイルが対応していません。\nサンプリング周波数が違います。') {
    w.fail(`the message says "${box.text}"`);
  }
  w.log('the refusal shows in the page\'s dialog');
  // Still up a moment later: the game waits for the player.
  await w.sleep(1000);
  if (!(await w.messageText(page))) w.fail('the message closed by itself');
  await w.key(page, 'Enter');
  await w.waitFor('the message to close', 10, async () => !(await w.messageText(page)));
  await w.waitScreen(page, 'title-after-refusal', 20, 'title');
  // The Return that closed the message was not also a press for the title.
  await w.sleep(500);
  await w.waitScreen(page, 'still-title', 5, 'title');
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu-after-refusal', 15, 'menu');
  w.expectNoProblems(problems);
});
