// The page on a phone's processor: chromium emulating a phone, its CPU
// throttled four times (what its presets call a mid-tier phone), played by
// touch alone from the title: Music Select's chooser takes a song, a drag
// picks Easy, a tap starts the play, a drag moves the ship up and right, and
// the play reaches its result. No error in the console. (How fast its
// frames come is the browser bench's business, bench/web_frames.js, not a
// test's.)
//
// usage: node throttled_play.js
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');
const touch = require('./touch_play');

const RATE = 4;
const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1280 / 520 + 0.0001,
  isLandscape: true };

w.run(async () => {
  // Twenty seconds of the scissors song, whose green scissors never cross
  // the ship's way up and right.
  const song = path.join(w.ARTIFACTS, 'slow_phone.wav');
  execFileSync('python3', [path.join(w.HERE, '..', 'e2e', 'make_song.py'), song, '--kind', 'scissors', '--seconds', '20']);

  const { page, problems } = await w.openAtTitle({
    prepare: async (p) => {
      const ua = (await p.browser().userAgent()).replace('Headless', '');
      await p.emulate({ userAgent: `${ua} Mobile`, viewport: PHONE });
      const cdp = await p.target().createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: RATE });
    },
  });
  w.log(`the CPU throttled ${RATE} x`);
  const f = await w.fingers(page);
  const { tapCanvas, dragStep } = touch.canvasMoves(page, f, 250);

  await tapCanvas();
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, song, tapCanvas, async () => f.tap(...(await w.pointOf(page, '#sonabel-sheet-choose'))));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.moveCursor(page, 'difficulty', 1, dragStep(40, 0));
  await tapCanvas();
  await w.waitScreen(page, 'play', 120, 'play');

  await touch.steerUpRight(page, f, { hold: 900, settle: 200, tries: 40 });

  await w.waitScreen(page, 'result', 240, 'result', 'share');
  w.expectNoProblems(problems);
});
