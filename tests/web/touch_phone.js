// The page on a phone, played by touch alone (chromium emulating a phone, no
// key pressed, the sound suspended until the first touch as on a phone):
// the picture fitted to the screen, 4 : 3 and sharp at a whole scale, with Back and Share as
// named buttons beside it (landscape) or below it (portrait), and nothing
// that scrolls; a tap leaves the title and opens Music Select, whose sheet
// hands over the demo song in one tap (landscape) and opens the browser's
// chooser, which takes タッチの曲.wav; drags step the difficulty; a second finger's
// Back while the first one steers goes back to the title; a tap starts the
// play, a drag moves the ship up and right; the phone is turned mid-play and
// the picture refits; the result's Share opens the desktop game's share
// page. Every chooser opening and every resume of the sound happens inside
// a trusted click, key or end of a touch (Safari's rule). No error in the
// console.
//
// usage: node touch_phone.js landscape|portrait SHARE_PAGE_OF
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');
const touch = require('./touch_play');

const [orientation, sharePageOf] = process.argv.slice(2);
const SIZES = { landscape: [844, 390], portrait: [390, 844] };
const TURNED = { landscape: 'portrait', portrait: 'landscape' };

// The run's pixel ratio draws the picture at 1280 x 960 device pixels in the
// orientation the run starts in (2.46 in landscape, 3.30 in portrait, as
// phones have): twice the game's 640 x 480, so that the screenshots halved
// are the game's own pixels for the screens' checks.
const RATIO = (orientation === 'landscape' ? 1280 / 520 : 1280 / 388) + 0.0001;
function phone(which) {
  const [width, height] = SIZES[which];
  return { width, height, isMobile: true, hasTouch: true, deviceScaleFactor: RATIO, isLandscape: which === 'landscape' };
}

// What the page shows where, in CSS pixels, once the browser has drawn a
// frame since the last change (it tells the page of a new size as it draws).
function layoutOf(page) {
  return page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const box = (el) => {
      const b = el.getBoundingClientRect();
      return { x: b.left, y: b.top, w: b.width, h: b.height, shown: b.width > 0 && b.height > 0 };
    };
    const canvas = document.getElementById('canvas');
    const root = document.documentElement;
    return {
      vw: window.innerWidth, vh: window.innerHeight, dpr: window.devicePixelRatio,
      touch: root.classList.contains('touch'),
      canvas: box(canvas), backing: [canvas.width, canvas.height], rendering: getComputedStyle(canvas).imageRendering,
      scroll: [root.scrollWidth, root.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
      buttons: ['touch-back', 'touch-share'].map((id) => {
        const b = document.getElementById(id);
        return { id, name: b.getAttribute('aria-label'), ...box(b) };
      }),
      help: box(document.getElementById('help')),
    };
  });
}

async function checkLayout(page, which, when) {
  const l = await w.waitFor(`the ${which} layout (${when})`, 10, async () => {
    const now = await layoutOf(page);
    const [vw, vh] = SIZES[which];
    return now.vw === vw && now.vh === vh && Math.abs(now.canvas.w * 3 - now.canvas.h * 4) <= 4 ? now : null;
  });
  fs.writeFileSync(path.join(w.ARTIFACTS, `layout-${when}.json`), JSON.stringify(l, null, 1));
  const c = l.canvas;
  const where = `(${when}, ${which}: picture ${c.w.toFixed(1)} x ${c.h.toFixed(1)} at ${c.x.toFixed(1)}, ${c.y.toFixed(1)})`;
  if (!l.touch) w.fail(`the page is not in its touch layout ${where}`);
  if (c.x < -0.5 || c.y < -0.5 || c.x + c.w > l.vw + 0.5 || c.y + c.h > l.vh + 0.5) w.fail(`the picture is cut off ${where}`);
  // Full height or width, to the 4 pixels of its grid.
  if (which === 'landscape' && c.h < l.vh - 3) w.fail(`the picture does not take the full height ${where}`);
  if (which === 'portrait' && c.w < l.vw - 4) w.fail(`the picture does not take the full width ${where}`);
  // The canvas holds the game's own pixels, scaled once by the browser:
  // sharp at a whole number of the screen's pixels per game pixel.
  if (l.backing[0] !== 640 || l.backing[1] !== 480) w.fail(`the canvas holds ${l.backing} pixels, not the game's 640 x 480 ${where}`);
  const scale = c.w * l.dpr / 640;
  if (Math.abs(scale - Math.round(scale)) * 640 <= 2 && l.rendering !== 'pixelated') {
    w.fail(`the picture is not sharp at ${scale.toFixed(3)} screen pixels a game pixel (${l.rendering}) ${where}`);
  }
  if (Math.max(l.scroll[0], l.scroll[2]) > l.vw || Math.max(l.scroll[1], l.scroll[3]) > l.vh) {
    w.fail(`the page can scroll: ${l.scroll} in ${l.vw} x ${l.vh} ${where}`);
  }
  for (const b of l.buttons) {
    if (!b.shown || b.w < 48 || b.h < 48) w.fail(`${b.id} is ${b.w} x ${b.h}, not a thumb's 48 x 48 ${where}`);
    if (!b.name) w.fail(`${b.id} has no accessible name`);
    const apart = b.x >= c.x + c.w || b.x + b.w <= c.x || b.y >= c.y + c.h || b.y + b.h <= c.y;
    if (!apart) w.fail(`${b.id} covers the picture ${where}`);
    if (which === 'portrait' && b.y < c.y + c.h) w.fail(`${b.id} is not below the picture ${where}`);
    if (b.x < 0 || b.y < 0 || b.x + b.w > l.vw || b.y + b.h > l.vh) w.fail(`${b.id} is off the screen ${where}`);
  }
  if (which === 'portrait' && !(l.help.shown && l.help.y >= c.y + c.h)) w.fail(`the page's help is not below the picture ${where}`);
  await page.screenshot({ path: path.join(w.ARTIFACTS, `page-${when}.png`) });
  w.log(`layout ${when}: ${which}, picture ${c.w} x ${c.h} at ${c.x}, ${c.y}`);
}

w.run(async () => {
  if (!SIZES[orientation]) w.fail(`no orientation "${orientation}"`);
  // Thirty seconds of the scissors song: long enough for the steering and
  // the turn of the phone mid-play. As a WAV its chart is the green
  // scissors alone, which never cross the ship's way up and right (an MP3
  // of it brings other formations, which could end the play early).
  const song = path.join(w.ARTIFACTS, 'タッチの曲.wav');
  execFileSync('python3', [path.join(w.HERE, '..', 'e2e', 'make_song.py'), song, '--kind', 'scissors', '--seconds', '30']);

  const { browser, page, problems } = await w.openAtTitle({
    autoplay: false,
    prepare: async (p) => {
      const ua = (await p.browser().userAgent()).replace('Headless', '');
      await p.emulate({ userAgent: `${ua} Mobile`, viewport: phone(orientation) });
      await w.recordGestures(p);
    },
  });
  const f = await w.fingers(page);
  const { canvasAt, tapCanvas, dragStep } = touch.canvasMoves(page, f, 150);
  const tapButton = async (selector) => f.tap(...(await w.pointOf(page, selector)));

  await tapCanvas();
  await w.waitScreen(page, 'menu', 15, 'menu');
  await checkLayout(page, orientation, 'menu');
  const sound = await w.waitFor('the sound resumed by the first tap', 10, () =>
    page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'));
  if (sound) w.log('the sound runs after the first tap');

  if (orientation === 'landscape') {
    // The demo song with one tap.
    await tapCanvas();
    await w.waitSheet(page);
    await page.screenshot({ path: path.join(w.ARTIFACTS, 'page-sheet.png') });
    await tapButton('#sonabel-sheet-demo');
    await w.waitScreen(page, 'demo-taken', 30, 'difficulty', '0');
    const demo = await w.readGameFile(page, '/music/demo_song.mp3');
    const served = fs.readFileSync(path.join(process.env.WEB_PAGE, 'songs', 'demo_song.mp3'));
    if (!demo || !demo.equals(served)) w.fail('the demo song is not in the tab as /music/demo_song.mp3');
    w.log('the demo song was taken with one tap');
    // One finger steers right, holding the stick; a second one presses Back.
    await w.moveCursor(page, 'difficulty', 1, dragStep(40, 0));
    const [x, y] = await canvasAt(0.5, 0.5);
    await f.start(1, x, y);
    await f.glide(1, x + 40, y, 4);
    const [bx, by] = await w.pointOf(page, '#touch-back');
    await f.start(2, bx, by);
    await w.sleep(60);
    await f.end(2);
    await w.waitScreen(page, 'back-while-steering', 15, 'title');
    await f.end(1);
    await tapCanvas();
    await w.waitScreen(page, 'menu-again', 15, 'menu');
  }

  await w.chooseWith(page, song, tapCanvas, () => tapButton('#sonabel-sheet-choose'));
  await w.waitScreen(page, 'chosen', 30, 'difficulty', '0');
  const chosen = await w.readGameFile(page, '/music/タッチの曲.wav');
  if (!chosen || !chosen.equals(fs.readFileSync(song))) w.fail('the chosen file is not in the tab as /music/タッチの曲.wav');
  await w.moveCursor(page, 'difficulty', 1, dragStep(40, 0));
  await tapCanvas();
  await w.waitScreen(page, 'play', 90, 'play');

  // Up and right at once, the stick's diagonal.
  const [x1, y1] = await touch.steerUpRight(page, f, { hold: 600, settle: 100, tries: 20 });

  // The phone turned mid-play: the picture refits at once, the play goes on.
  await page.setViewport(phone(TURNED[orientation]));
  await checkLayout(page, TURNED[orientation], 'turned');
  const [x2, y2] = await touch.shipAt(page, 'play-turned', 100);
  if (Math.abs(x2 - x1) > 12 || Math.abs(y2 - y1) > 12) w.fail(`the ship moved by itself while the phone turned (${x1} ${y1} to ${x2} ${y2})`);
  // And back, still in the play.
  await page.setViewport(phone(orientation));
  await checkLayout(page, orientation, 'turned-back');
  await touch.shipAt(page, 'play-turned-back', 100);

  await w.waitScreen(page, 'result', 120, 'result', 'share');
  await w.checkSharePage(browser, page, () => tapButton('#touch-share'), sharePageOf, 'タッチの曲.wav');
  // The share page ends the result screen; the title follows by itself (a
  // tap now would already be the title's Return).
  await w.waitScreen(page, 'title-again', 20, 'title');

  // No scrolling and no zoom came of all the touches.
  const still = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport.scale }));
  if (still.x || still.y || still.scale !== 1) w.fail(`the page moved: scrolled to ${still.x}, ${still.y} at scale ${still.scale}`);
  await w.expectGestures(page, { chooser: 1, resume: 1 });
  w.expectNoProblems(problems);
});
