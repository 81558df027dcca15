// The full-screen keys in the browser: F11 at the title puts the canvas in
// full screen, where it keeps the game's 640 x 480 pixels and the browser
// fits the picture into the screen by the desktop window's rule, black
// around it: smoothed at a free fit, sharp at a whole scale. The whole
// picture shows, edge to edge (not the game's 640 x 480 drawn into a part
// of a screen-sized window). F11 again leaves full screen, the page as it
// was, and the game goes on to Music Select. No error in the console.
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

// The screen (here the browser's viewport, at one pixel per CSS pixel) and
// where the picture goes on it.
const SCREENS = [
  { name: 'free-fit', width: 1100, height: 720, picture: [70, 0, 960, 720], rendering: '' },
  { name: 'whole-2x', width: 1330, height: 1000, picture: [25, 20, 1280, 960], rendering: 'pixelated' },
];

function canvasState(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { full: document.fullscreenElement === c, backing: [c.width, c.height],
      rendering: c.style.imageRendering, padding: c.style.padding, width: c.style.width };
  });
}

async function lookAtFullScreen(page, screen) {
  const ppm = path.join(w.ARTIFACTS, `full-${screen.name}.ppm`);
  const picture = path.join(w.ARTIFACTS, `full-${screen.name}-picture.ppm`);
  let last = 'no screenshot';
  await w.waitFor(`the picture fitted into the ${screen.width} x ${screen.height} screen`, 20, async () => {
    const png = await page.screenshot({ type: 'png' });
    execFileSync('convert', ['png:-', `ppm:${ppm}`], { input: png });
    const fitted = w.shot(['letterbox', ppm, ...screen.picture.map(String)]);
    if (!fitted.ok) {
      last = fitted.out;
      return null;
    }
    const [x, y, pw, ph] = screen.picture;
    const k = pw / 640;
    const down = Number.isInteger(k) ? ['-sample', '640x480!'] : ['-resize', '640x480!'];
    execFileSync('convert', [ppm, '-crop', `${pw}x${ph}+${x}+${y}`, '+repage', ...down, `ppm:${picture}`]);
    const title = w.shot(['check', picture, 'title']);
    last = title.out;
    return title.ok ? true : null;
  }).catch((e) => w.fail(`${e.message}\n${last}`));
  w.keepPng(ppm, `full-${screen.name}`);
}

w.run(async () => {
  const { page, problems } = await w.openAtTitle();
  const windowed = await page.viewport();
  for (const screen of SCREENS) {
    await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: 1 });
    await w.key(page, 'F11');
    const s = await w.waitFor(`full screen (${screen.name})`, 15, async () => {
      const now = await canvasState(page);
      return now.full ? now : null;
    });
    if (s.backing[0] !== 640 || s.backing[1] !== 480) w.fail(`in full screen the canvas holds ${s.backing} pixels`);
    await lookAtFullScreen(page, screen);
    const now = await canvasState(page);
    if (now.rendering !== screen.rendering) w.fail(`full screen ${screen.name}: image-rendering "${now.rendering}", not "${screen.rendering}"`);
    w.log(`full screen ${screen.name}: the picture at ${screen.picture.join(', ')}`);

    await w.key(page, 'F11');
    await w.waitFor(`leaving full screen (${screen.name})`, 15, async () => !(await canvasState(page)).full);
    await page.setViewport(windowed);
    const back = await w.waitFor('the page as it was', 15, async () => {
      const st = await canvasState(page);
      return !st.padding && !st.width ? st : null;
    });
    if (back.backing[0] !== 640 || back.backing[1] !== 480) w.fail(`after full screen the canvas holds ${back.backing} pixels`);
    await w.waitScreen(page, `title-after-${screen.name}`, 20, 'title');
  }
  await w.titleToMenu(page);
  w.expectNoProblems(problems);
});
