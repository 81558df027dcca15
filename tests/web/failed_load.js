// A page whose game cannot be loaded says why and offers to try again, in
// place of the game, with nothing left saying "loading": the game's
// WebAssembly missing from the host, or cut short (a broken upload). Once
// the host has the whole game again, the page's "try again" loads it and the
// title shows.
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const GAME_FILES = ['sonabel.wasm', 'sonabel.wasm.gz'];

// name | what the host has of the game's two files | what the page must name
const CASES = [
  { name: 'missing', make: () => {}, reason: /could not be loaded: .*404/ },
  {
    name: 'cut-short',
    make: (from, to) => {
      const whole = fs.readFileSync(from);
      fs.writeFileSync(to, whole.subarray(0, Math.floor(whole.length / 3)));
    },
    reason: /could not be loaded: .*(CompileError|Error)/,
  },
];

// The page's folder as the host has it: every file of the real page but the
// game's, which `make` writes (or not).
function hostWith(root, make) {
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(root, { recursive: true });
  const page = process.env.WEB_PAGE;
  for (const entry of fs.readdirSync(page)) {
    if (GAME_FILES.includes(entry)) make(path.join(page, entry), path.join(root, entry));
    else fs.symlinkSync(path.join(page, entry), path.join(root, entry));
  }
}

function wholeAgain(root) {
  for (const f of GAME_FILES) {
    fs.rmSync(path.join(root, f), { force: true });
    fs.symlinkSync(path.join(process.env.WEB_PAGE, f), path.join(root, f));
  }
}

w.run(async () => {
  if (!process.env.WEB_PAGE) w.fail('no WEB_PAGE');
  const browser = await w.launch();
  for (const c of CASES) {
    const root = path.join(w.ARTIFACTS, `host-${c.name}`);
    hostWith(root, c.make);
    const served = await w.serve(root);
    const { page } = await w.openGame(browser, served.url);
    const said = await w.waitFor(`the page saying why the game could not be loaded (${c.name})`, 60, () => page.evaluate(() => {
      const box = document.getElementById('sonabel-ended');
      if (!box || box.style.display === 'none') return null;
      const button = box.querySelector('button');
      return { text: box.textContent, button: button ? button.textContent : null,
        loading: !!document.getElementById('status'), focused: document.activeElement === button };
    }));
    await page.screenshot({ path: path.join(w.ARTIFACTS, `${c.name}.png`) });
    if (!c.reason.test(said.text)) w.fail(`${c.name}: the page says "${said.text}", not why`);
    if (!/Try again/.test(said.button || '')) w.fail(`${c.name}: no way to try again (the button says "${said.button}")`);
    if (said.loading) w.fail(`${c.name}: the page still says it is loading beside "${said.text}"`);
    if (!said.focused) w.fail(`${c.name}: the try-again button does not have the focus`);
    w.log(`${c.name}: "${said.text}" with "${said.button}"`);

    // The host has the whole game again: trying again plays it.
    wholeAgain(root);
    await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.click('#sonabel-ended button')]);
    await w.waitScreen(page, `title-after-${c.name}`, 90, 'title');
    await page.close();
  }
});
