// A check by hand that a phone's throttling reaches the page's workers
// (worker_throttle.js): the same busy loop in the page's main thread, in one
// dedicated worker, and in two dedicated workers at once, at 1x, at 4x with
// DevTools' throttling alone, and at 4x with the workers held too. With the
// workers held, each worker's time grows about 4x like the main thread's,
// also when two are busy at once (each has a quota of its own).
// It prints figures and judges nothing.
//
//   NODE_PATH=.../node_modules node bench/worker_throttle_check.js [RATE, default 4]
'use strict';
const path = require('path');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));
const { holdWorkers } = require(path.join(__dirname, 'worker_throttle'));

const RATE = Number(process.argv[2] || 4);
const ROUNDS = 3;
const WORK = 3e7;

// The busy loop, the same text in the page and in its workers.
function busy(n) {
  let x = 0;
  for (let i = 0; i < n; i++) x += Math.sqrt(i) * Math.sin(i);
  return x;
}

// Put into the page: runs the loop on the main thread, or in COUNT workers
// at once; each answers its own milliseconds.
function pageTools(busySource) {
  const workerSource = `${busySource}
    onmessage = (e) => { const t = performance.now(); busy(e.data); postMessage(performance.now() - t); };
    postMessage('ready');`;
  const busyHere = eval(`(${busySource})`);
  window.checkTools = {
    workers: [],
    main(n) {
      const t = performance.now();
      busyHere(n);
      return performance.now() - t;
    },
    async start(count) {
      const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
      this.workers = await Promise.all(Array.from({ length: count }, () => new Promise((resolve) => {
        const worker = new Worker(url);
        worker.onmessage = () => resolve(worker);
      })));
    },
    run(n) {
      return Promise.all(this.workers.map((worker) => new Promise((resolve) => {
        worker.onmessage = (e) => resolve(e.data);
        worker.postMessage(n);
      })));
    },
    stop() { for (const worker of this.workers) worker.terminate(); this.workers = []; },
  };
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// One browser at RATE, the workers held or not: the loop's median times.
async function measure(rate, held) {
  const browser = await w.launch();
  try {
    const page = await browser.newPage();
    await page.goto('data:text/html,<title>check</title>');
    const cdp = await page.target().createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const hold = held ? holdWorkers(browser, rate) : null;
    const holding = hold && hold.holding;
    await page.evaluate(pageTools, busy.toString());
    await page.evaluate((n) => window.checkTools.main(n), WORK / 10); // warm
    const main = [];
    for (let k = 0; k < ROUNDS; k++) main.push(await page.evaluate((n) => window.checkTools.main(n), WORK));
    const workers = {};
    for (const count of [1, 2]) {
      await page.evaluate((c) => window.checkTools.start(c), count);
      // the watch finds the new threads within its poll
      if (holding) await w.waitFor(`${count} worker thread(s) held`, 10, () => hold.threads().length >= count);
      await page.evaluate((n) => window.checkTools.run(n), WORK / 10); // warm
      const runs = [];
      for (let k = 0; k < ROUNDS; k++) runs.push(await page.evaluate((n) => window.checkTools.run(n), WORK));
      workers[count] = runs[0].map((_, i) => median(runs.map((r) => r[i])));
      if (holding && count === 2) w.log(`held: ${hold.threads().map((t) => `${t.name} ${t.tid} in ${t.group}`).join('; ')}`);
      await page.evaluate(() => window.checkTools.stop());
      if (holding) await w.waitFor('the ended workers let go', 10, () => hold.threads().length === 0);
    }
    return { main: median(main), one: workers[1][0], two: workers[2], holding };
  } finally {
    await browser.close();
  }
}

w.run(async () => {
  const rows = [
    [`1x`, await measure(1, false)],
    [`${RATE}x, DevTools only`, await measure(RATE, false)],
  ];
  const held = await measure(RATE, true);
  rows.push([`${RATE}x, workers ${held.holding ? 'held' : 'NOT held (see above)'}`, held]);
  const base = rows[0][1];
  const ms = (v, b) => `${v.toFixed(0)} ms (${(v / b).toFixed(2)}x)`;
  const lines = [`the same busy loop (${WORK} steps), median of ${ROUNDS}; in brackets against 1x`,
    '| throttle | main thread | one worker | two workers at once |', '| --- | --- | --- | --- |'];
  for (const [name, r] of rows) {
    lines.push(`| ${name} | ${ms(r.main, base.main)} | ${ms(r.one, base.one)} | ` +
      `${r.two.map((v, i) => ms(v, base.two[i])).join(', ')} |`);
  }
  process.stdout.write(`\n${lines.join('\n')}\n`);
});
