// The page's first visit, for bench/web_first_visit.sh: what a fresh
// Chromium (a cold cache, a new profile) fetches from a plain static host
// on 127.0.0.1 until the page has settled at its title (the faces settled,
// the offline copy installed, the line quiet for a few seconds):
// - the page's own requests as they came over the wire (the tab's, not the
//   offline copy's service worker), and every font file among them;
// - what the host sent in all, the offline copy's fetches with it;
// - the page's largest contentful paint: its element and its time.
// Once on this machine as it is, once with the machine's Japanese faces
// hidden from the browser (a fontconfig of DejaVu only), as a Linux desktop
// without CJK fonts.
//
// usage: node web_first_visit.js
'use strict';
const fs = require('fs');
const path = require('path');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));

const QUIET_MS = 4000;

function mb(bytes) { return (bytes / 1e6).toFixed(2); }

async function visit(label, env) {
  const { url, stats } = await w.serve();
  const browser = await w.launch({ env });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.largestPaints = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          const el = e.element;
          window.largestPaints.push({ at: e.startTime, size: e.size,
            element: el ? `${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ''}` : '(gone)' });
        }
      }).observe({ type: 'largest-contentful-paint', buffered: true });
      window.addEventListener('sonabel-faces-arrived', () => { window.facesSettled = true; });
    });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    const names = new Map();
    let bytes = 0;
    let last = Date.now();
    const fonts = [];
    cdp.on('Network.requestWillBeSent', (e) => {
      names.set(e.requestId, new URL(e.request.url).pathname);
      last = Date.now();
    });
    cdp.on('Network.loadingFinished', (e) => {
      bytes += e.encodedDataLength;
      const name = names.get(e.requestId) || '';
      if (/\/fonts\/|\.(ttf|otf|woff2?)$/.test(name)) fonts.push(`${name} (${mb(e.encodedDataLength)} MB)`);
      last = Date.now();
    });
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await w.waitScreen(page, `title-${label}`, 120, 'title');
    await w.waitFor('the faces settled', 120, () => page.evaluate(() => !!window.facesSettled));
    await w.waitFor('the line quiet', 120, async () => Date.now() - last > QUIET_MS);
    const paints = await page.evaluate(() => window.largestPaints);
    const largest = paints[paints.length - 1];
    console.log(`first visit, ${label}: the page's own requests ${mb(bytes)} MB; the host sent ` +
      `${mb(stats.bytes)} MB in all (with the offline copy); font files: ${fonts.join(', ') || 'none'}`);
    if (largest) {
      console.log(`  largest contentful paint: ${largest.element} at ${largest.at.toFixed(0)} ms ` +
        `(${paints.length} candidates)`);
    }
  } finally {
    await browser.close();
  }
}

w.run(async () => {
  await visit('this machine', {});
  await visit('no Japanese face', { FONTCONFIG_FILE: w.fontconfigWithoutJapanese() });
});
