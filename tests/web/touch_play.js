// The touch runs' shared moves on the game's picture: where the ship is on a
// screenshot of the play, taps and stick steps on the canvas, and the drag
// that steers the ship up and right (the stick's diagonal).
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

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
  // A rim of a square about ten pixels wide, and nothing else of its colour.
  if (n < 12 || x1 - x0 > 16 || y1 - y0 > 16) return null;
  return [Math.round(sx / n), Math.round(sy / n)];
}

// The canvas under the fingers F: a point of it (fractions of its size), a
// tap a little below its middle (Return), and a short drag from its middle
// held HOLD ms (one step of the stick).
function canvasMoves(page, f, hold) {
  const canvasAt = (fx, fy) => w.pointOf(page, '#canvas', fx, fy);
  const tapCanvas = async () => f.tap(...(await canvasAt(0.5, 0.6)));
  const dragStep = (dx, dy) => async () => {
    const [x, y] = await canvasAt(0.5, 0.5);
    await f.start(1, x, y);
    await f.glide(1, x + dx, y + dy, 4);
    await w.sleep(hold);
    await f.end(1);
  };
  return { canvasAt, tapCanvas, dragStep };
}

// Where the ship is, from screenshots taken until one shows it (TRIES at
// most, 50 ms apart), kept as NAME.png.
async function shipAt(page, name, tries) {
  while (tries-- > 0) {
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
}

// A drag up and right from the picture's middle, held HOLD ms and let go
// SETTLE ms before the second look: the ship must have gone at least 20
// pixels each way. Returns where it is then.
async function steerUpRight(page, f, { hold, settle, tries }) {
  const { canvasAt } = canvasMoves(page, f, 0);
  const [x0, y0] = await shipAt(page, 'ship-start', tries);
  const [sx, sy] = await canvasAt(0.5, 0.5);
  await f.start(1, sx, sy);
  await f.glide(1, sx + 30, sy - 30, 4);
  await w.sleep(hold);
  await f.end(1);
  await w.sleep(settle);
  const [x1, y1] = await shipAt(page, 'ship-steered', tries);
  w.log(`the ship went from ${x0} ${y0} to ${x1} ${y1}`);
  if (!(x1 >= x0 + 20 && y1 <= y0 - 20)) w.fail(`the ship did not go up and right with the drag (from ${x0} ${y0} to ${x1} ${y1})`);
  return [x1, y1];
}

module.exports = { shipOf, canvasMoves, shipAt, steerUpRight };
