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
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

const RATE = 4;
const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1280 / 520 + 0.0001,
  isLandscape: true };

// The ship on a 640 x 480 PPM of the play: the middle of its light cyan rim
// (the bullets' rims are red, purple, blue or green), or null.
function shipOf(ppm) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(ppm.toString('latin1', 0, 40));
  if (!header) return null;
  const width = Number(header[1]);
  const px = ppm.subarray(header[0].length);
  let n = 0, sx = 0, sy = 0, x0 = 1e9, x1 = -1, y0 = 1e9, y1 = -1;
  for (let y = 30; y < 318; y++) {
    for (let x = 0; x < width; x++) {
      const i = 3 * (y * width + x);
      if (px[i] >= 0x60 && px[i] <= 0xc8 && px[i + 1] >= 0xe0 && px[i + 2] >= 0xf0) {
        n++; sx += x; sy += y;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
      }
    }
  }
  if (n < 12 || x1 - x0 > 16 || y1 - y0 > 16) return null;
  return [Math.round(sx / n), Math.round(sy / n)];
}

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
  const canvasAt = (fx, fy) => w.pointOf(page, '#canvas', fx, fy);
  const tapCanvas = async () => f.tap(...(await canvasAt(0.5, 0.6)));
  const dragStep = (dx, dy) => async () => {
    const [x, y] = await canvasAt(0.5, 0.5);
    await f.start(1, x, y);
    await f.glide(1, x + dx, y + dy, 4);
    await w.sleep(250);
    await f.end(1);
  };

  await tapCanvas();
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, song, tapCanvas, async () => f.tap(...(await w.pointOf(page, '#sonabel-sheet-choose'))));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.moveCursor(page, 'difficulty', 1, dragStep(40, 0));
  await tapCanvas();
  await w.waitScreen(page, 'play', 120, 'play');

  const shipAt = async (name) => {
    for (let tries = 0; tries < 40; tries++) {
      const ppm = path.join(w.ARTIFACTS, `${name}.ppm`);
      if (await w.grab(page, ppm)) {
        const at = shipOf(fs.readFileSync(ppm));
        if (at) {
          w.keepPng(ppm, name);
          return at;
        }
      }
      await w.sleep(50);
    }
    return w.fail(`no ship on the screenshots ${name}`);
  };
  const [x0, y0] = await shipAt('ship-start');
  const [sx, sy] = await canvasAt(0.5, 0.5);
  await f.start(1, sx, sy);
  await f.glide(1, sx + 30, sy - 30, 4);
  await w.sleep(900);
  await f.end(1);
  await w.sleep(200);
  const [x1, y1] = await shipAt('ship-steered');
  w.log(`the ship went from ${x0} ${y0} to ${x1} ${y1}`);
  if (!(x1 >= x0 + 20 && y1 <= y0 - 20)) w.fail(`the ship did not go up and right with the drag (from ${x0} ${y0} to ${x1} ${y1})`);

  await w.waitScreen(page, 'result', 240, 'result', 'share');
  w.expectNoProblems(problems);
});
