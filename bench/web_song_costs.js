// What a song costs the tab, in Chromium: run by bench/web.sh.
// - memory: the tab's peak private footprint (the renderer's anonymous
//   memory, what the browser's task manager shows) from the title to three
//   seconds into the play of each song given, each in a fresh browser;
// - a phone's wait: in a phone's viewport with the CPU throttled 1x, 4x and
//   6x (the main thread by DevTools; each worker thread of the page held to
//   1/RATE of a core by worker_throttle.js, where the machine allows it:
//   the line says which), the difficulty's Return to the first play
//   frame of a song on Movie,
//   where the time goes (the frames before the conversion, the conversion,
//   the rules' wait, the analysis, the music's opening and the first play
//   frame, by the game's own file accesses), and the first play frame to
//   the first audible sample of the music.
//
// The first play frame is the first animation frame after the analysis
// closed the song's WAV: neither the conversion, the wait nor the analysis
// waits for a frame. The first audible sample is the first one above the
// noise floor at the sound's output (an AudioWorklet behind the game's
// sound node and the music's), at the time the output timestamp gives it.
// A benchmark, not a test: it prints figures and judges nothing.
//
// usage: node web_song_costs.js memory SONG...
//        node web_song_costs.js phone-memory SONG...   (the same in a phone's
//            tab, its CPU throttled 4x)
//        node web_song_costs.js start SONG [RATES]
'use strict';
const fs = require('fs');
const path = require('path');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));
const { mb, watchFiles, fileLogSince, startSong, watchMemory } = require(path.join(__dirname, 'web_tab'));
const { holdWorkers } = require(path.join(__dirname, 'worker_throttle'));

const [what, ...rest] = process.argv.slice(2);
// A mid-tier phone's processor, for the memory in a phone's tab.
const PHONE_MEMORY_RATE = 4;
const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true };

// Put into the page before the game: the animation frames' times, and a
// tap at the sound's output once armed.
function instrument() {
  const c = { frames: [], audible: null, tapped: new Set() };
  window.sonabelCosts = c;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (cb) {
    return raf((t) => {
      c.frames.push(performance.now());
      if (c.frames.length > 20000) c.frames.splice(0, 10000);
      cb(t);
    });
  };
  const TAP = `registerProcessor('sonabel-tap', class extends AudioWorkletProcessor {
    process(inputs) {
      const input = inputs[0];
      if (!this.heard && input && input[0]) {
        for (let k = 0; k < input[0].length; k++) {
          if (Math.abs(input[0][k]) > 1e-3) { this.heard = true; this.port.postMessage(currentTime + k / sampleRate); break; }
        }
      }
      return true;
    }
  });`;
  c.arm = async function () {
    const ctx = Module.SDL2.audioContext;
    await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([TAP], { type: 'text/javascript' })));
    const tap = new AudioWorkletNode(ctx, 'sonabel-tap');
    tap.connect(ctx.destination);
    tap.port.onmessage = (e) => {
      if (c.audible) return;
      const ts = ctx.getOutputTimestamp();
      c.audible = ts.performanceTime + (e.data - ts.contextTime) * 1000;
    };
    const feed = (node) => {
      if (node && !c.tapped.has(node)) { c.tapped.add(node); node.connect(tap); }
    };
    feed(Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode);
    // the music's own node, where the browser's element plays it
    c.timer = setInterval(() => {
      const m = typeof sonabelMusic !== 'undefined' && sonabelMusic.current();
      if (m) feed(m.node);
    }, 2);
  };
}

// A fresh browser plays FILE on Movie: the peak from the title on.
// The tab as a phone's: its viewport, and its CPU throttled RATE times, the
// main thread by DevTools and each worker thread by worker_throttle.js;
// returns the workers' hold.
async function asPhone(p, rate) {
  const ua = (await p.browser().userAgent()).replace('Headless', '');
  await p.emulate({ userAgent: `${ua} Mobile`, viewport: PHONE });
  const cdp = await p.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return holdWorkers(p.browser(), rate);
}

// The peak of FILE's play, on the desktop, or in a phone's tab throttled
// PHONE_RATE times.
async function peakMemory(url, file, phoneRate) {
  const browser = await w.launch();
  try {
    const { page, problems } = await w.openGame(browser, url, phoneRate ? (p) => asPhone(p, phoneRate) : null);
    await w.waitScreen(page, `title-${path.basename(file)}`, 120, 'title');
    const watch = watchMemory(browser);
    await startSong(page, file);
    await w.waitScreen(page, `play-${path.basename(file)}`, 900, 'play');
    await w.sleep(3000);
    w.expectNoProblems(problems);
    return watch.stop();
  } finally {
    await browser.close();
  }
}

// One start of FILE at RATE: Return to the first play frame and its parts.
async function startAt(url, file, rate) {
  const browser = await w.launch();
  let hold = null;
  try {
    const { page, problems } = await w.openGame(browser, url, async (p) => {
      await p.evaluateOnNewDocument(instrument);
      hold = await asPhone(p, rate);
    });
    await w.waitScreen(page, `title-${rate}x`, 120, 'title');
    await w.key(page, 'Enter');
    await w.waitScreen(page, `menu-${rate}x`, 30, 'menu');
    await w.chooseWith(page, file, () => w.key(page, 'Enter'));
    await w.waitScreen(page, `difficulty-${rate}x`, 60, 'difficulty', '0');
    await watchFiles(page);
    await page.evaluate(() => window.sonabelCosts.arm());
    const returned = Date.now();
    const t0 = await page.evaluate(() => performance.now());
    await w.key(page, 'Enter');
    await w.waitScreen(page, `play-${rate}x`, 300, 'play');
    const seen = (Date.now() - returned) / 1000;
    await w.waitFor('the music heard', 30, () => page.evaluate(() => window.sonabelCosts.audible !== null));
    const marks = await page.evaluate(() => ({ frames: window.sonabelCosts.frames, audible: window.sonabelCosts.audible }));
    const log = await fileLogSince(page, t0);
    w.expectNoProblems(problems);
    const chosen = `/music/${path.basename(file)}`;
    const wav = chosen.replace(/\.mp3$/i, '.wav').replace('/music/', '/');
    const isMp3 = /\.mp3$/i.test(file);
    const analysed = isMp3 ? wav : chosen;
    const find = (op, p, after) => log.find((e) => e.op === op && e.path === p && e.t > after);
    const firstOpen = find('open', chosen, t0 - 1);
    let converted = null;
    let convertStart = null;
    if (isMp3) {
      convertStart = find('open', chosen, firstOpen.t);
      converted = find('close', wav, convertStart.t);
    }
    const analysisOpen = find('open', analysed, converted ? converted.t : t0);
    const analysisClose = find('close', analysed, analysisOpen.t);
    const mixerOpen = find('open', chosen, analysisClose.t);
    const firstFrame = marks.frames.find((t) => t > analysisClose.t);
    const s = (a, b) => ((b - a) / 1000);
    return {
      seen,
      toPlay: s(t0, firstFrame),
      parts: {
        'before the conversion': s(t0, isMp3 ? convertStart.t : analysisOpen.t),
        conversion: isMp3 ? s(convertStart.t, converted.t) : 0,
        'the wait': isMp3 ? s(converted.t, analysisOpen.t) : 0,
        analysis: s(analysisOpen.t, analysisClose.t),
        'the music opened, the first frame': s(analysisClose.t, firstFrame),
        'of which the mixer\'s opening': mixerOpen ? 'yes' : 'none',
      },
      audible: marks.audible - firstFrame,
      workers: rate <= 1 ? '' : hold.holding ? `; worker threads held to 1/${rate} of a core: ${hold.summary()}`
        : '; worker threads NOT throttled',
    };
  } finally {
    await browser.close();
  }
}

w.run(async () => {
  const { url } = await w.serve();
  const lines = [];
  if (what === 'memory' || what === 'phone-memory') {
    const rate = what === 'phone-memory' ? PHONE_MEMORY_RATE : 0;
    for (const file of rest) {
      const m = await peakMemory(url, file, rate);
      lines.push(`${path.basename(file)} (${mb(fs.statSync(file).size)} MB)${rate ? ` in a phone's tab at ${rate}x` : ''}: ` +
        `peak private footprint ${mb(m.private)} MB`);
      w.log(lines[lines.length - 1]);
    }
  } else if (what === 'start') {
    const [file, rateList] = rest;
    for (const rate of (rateList || '1,4,6').split(',').map(Number)) {
      for (let k = 0; k < 2; k++) {
        const r = await startAt(url, file, rate);
        const parts = Object.entries(r.parts).map(([k2, v]) => `${k2} ${typeof v === 'number' ? v.toFixed(3) : v}`);
        lines.push(`${rate}x: Return -> first play frame ${r.toPlay.toFixed(3)} s (screenshots: ${r.seen.toFixed(2)} s); ` +
          `${parts.join(', ')}; first play frame -> first audible sample ${r.audible.toFixed(1)} ms${r.workers}`);
        w.log(lines[lines.length - 1]);
      }
    }
  } else {
    w.fail('usage: web_song_costs.js memory SONG... | phone-memory SONG... | start SONG [RATES]');
  }
  process.stdout.write(`\n${lines.join('\n')}\n`);
  fs.writeFileSync(path.join(w.ARTIFACTS, `${what}.txt`), `${lines.join('\n')}\n`);
});
