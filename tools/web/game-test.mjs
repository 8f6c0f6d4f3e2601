// The game page in headless Chromium as a phone (390 × 844 CSS pixels, 3× density, touch), by real
// touches where the dump puts things: the main menu draws on Ramadan's fifth day with no error on
// the console, Play opens the days, day 1 its board, a swipe down the word at row 1, column 10
// opens its clue, the tiles ج و ا ل answer it and the board shows the letters; coins bought
// through the simulated store and the solved word are still there after a reload (IndexedDB); no
// picture or sound fails to load on the way. Screenshots of the menu, the days, board 1 and the
// clue in OUT_DIR.
// Usage: node game-test.mjs URL OUT_DIR. Prints one JSON line of figures; exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { mkdirSync, writeFileSync } from 'node:fs';
import { game, inspectShot, launchPhone, median, ramadanQuery, sleep } from './browser.mjs';

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error('usage: node game-test.mjs URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// Today is Ramadan's fifth day, whatever the hour, date and zone of the run.
const url = `${base}${ramadanQuery(5)}`;
const ANSWER = ['ج', 'و', 'ا', 'ل'];

const failures = [];
const { browser, page, log, errors } = await launchPhone(puppeteer, failures);
const { steps, dump, waitFor, tap, swipe } = game(page);
const docs = () => page.evaluate(() => {
  const out = {};
  const walk = (dir) => {
    for (const n of FS.readdir(dir)) {
      if (n === '.' || n === '..') continue;
      const p = `${dir}/${n}`;
      if (FS.isDir(FS.stat(p).mode)) walk(p);
      else out[p] = FS.readFile(p).length;
    }
  };
  walk('/docs');
  return out;
});
const shot = async (name) => {
  const file = `${outDir}/${name}.png`;
  writeFileSync(file, await page.screenshot());
  return inspectShot(browser, file);
};
const notBlank = (name, s) => {
  if (s.colours < 500) failures.push(`${name} screenshot nearly blank: ${s.colours} colours`);
};
// A full-screen ad may come before a scene: Back closes it, as on a phone.
const noAd = async () => {
  for (let i = 0; i < 5; i++) {
    const d = await dump();
    if (d.ads?.screen?.kind === 'none' || !d.ads?.screen) return d;
    await steps('key back');
    await sleep(500);
  }
  return dump();
};
const tileAt = (d, row, col) => d.board?.tiles?.find((t) => t.row === row && t.col === col);
const downWord = (d) => ANSWER.map((_, i) => tileAt(d, i + 1, 10)?.letter ?? null);
// Waits until the stores written so far are in IndexedDB.
const synced = async () => {
  const n = await page.evaluate(() => Module.docsSyncs);
  await page.waitForFunction((k) => Module.docsSyncs > k, { timeout: 5000 }, n).catch(() => {});
};

const figures = {};
try {
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  let d = await waitFor((x) => x.scene === 'scene_main_menu', 30000);
  if (d?.scene !== 'scene_main_menu') throw new Error(`no main menu: scene ${d?.scene}`);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.nasmaFrames[0]?.[0] + window.nasmaFrames[0]?.[1]));
  d = await waitFor((x) => x.clock?.synced, 10000);
  if (!d.clock.synced) failures.push('the network clock did not sync from the page\'s Date header');
  figures.gameClock = d.clock.localTime;
  if (d.clock.ramadanDay !== 5) failures.push(`Ramadan day ${d.clock.ramadanDay}, not 5, at ${d.clock.localTime} on the game's clock`);
  // The title and the buttons come in with an animation that takes taps only once it is over.
  await sleep(4000);
  d = await waitFor((x) => x.ads?.screen?.kind === 'none' && !x.overlay, 10000);
  const menu = (figures.menu = await shot('menu'));
  notBlank('menu', menu);
  if (!d.texts.some((t) => t.text.includes('رمضان'))) failures.push('the menu shows no Ramadan day');
  // The log goes to the console at its own level: a normal start is no error.
  if (errors.length) failures.push(`the start wrote ${errors.length} errors to the console: ${errors.join(' | ')}`);
  const play = d.mainMenu.buttons.find((b) => b.name === 'play' && b.visible);
  if (!play) throw new Error('no Play button');

  await tap(play.centre);
  d = await waitFor((x) => x.scene === 'scene_levels' && x.days?.tiles?.length > 0, 10000);
  if (d.scene !== 'scene_levels') throw new Error(`the tap on Play did not open the days: scene ${d.scene}`);
  await sleep(1500);
  notBlank('days', (figures.days = await shot('days')));

  // The stores: coins bought through the simulated store, kept across the reload below.
  const coins = d.coins.balance;
  const bought = await steps('purchase nasma_ramadan2_hints_2\npurchaseSheet approve\nwait 500');
  if (bought.error) failures.push(`purchase: ${bought.error}`);
  d = await waitFor((x) => x.coins.balance > coins, 5000);
  if (!(d.coins.balance > coins)) failures.push(`the purchase gave no coins: ${d.coins.balance}`);

  // Day 1: its board.
  const day1 = d.days.tiles.find((t) => t.day === 1);
  if (!day1?.open) throw new Error('day 1 is not open');
  await tap(day1.centre);
  d = await waitFor((x) => x.scene === 'scene_board' || x.ads?.screen?.kind !== 'none', 10000);
  d = await noAd();
  d = await waitFor((x) => x.scene === 'scene_board' && x.board?.tiles?.length > 0, 10000);
  if (d.scene !== 'scene_board') throw new Error(`the tap on day 1 did not open its board: scene ${d.scene}`);
  if (d.board.level !== 1) failures.push(`board of level ${d.board.level}, not 1`);
  await sleep(1500);
  notBlank('board', (figures.board = await shot('board')));
  d = await dump();
  if (downWord(d).some((l) => l)) failures.push(`the word is filled before it is answered: ${downWord(d)}`);

  // The board's frames for three seconds, its how-to-play finger moving: the main loop runs every
  // animation frame and draws when something changed, and a drawn frame costs far more than one
  // with nothing to draw, so the longest callbacks, as many as frames were drawn, are the drawn ones.
  const drawn0 = (await dump()).time.framesDrawn;
  const frames0 = await page.evaluate(() => window.nasmaFrames.length);
  await sleep(3000);
  const frames = await page.evaluate((n) => window.nasmaFrames.slice(n), frames0);
  const drawn = (await dump()).time.framesDrawn - drawn0;
  const work = frames.map((f) => f[1]).sort((a, b) => b - a);
  const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
  figures.boardFrame = {
    callbacks: frames.length,
    drawn,
    medianDrawnMs: +median(work.slice(0, Math.max(1, drawn))).toFixed(2),
    maxMs: +work[0].toFixed(2),
    medianIntervalMs: +median(gaps).toFixed(2),
  };
  if (!(drawn > 0)) failures.push('no frame drawn on the board in three seconds');

  // The down word at row 1, column 10, from its first cell to its last.
  const from = tileAt(d, 1, 10), to = tileAt(d, ANSWER.length, 10);
  if (!from || !to) throw new Error('no tiles at column 10');
  await swipe([from.x, from.y], [to.x, to.y]);
  d = await waitFor((x) => x.scene === 'scene_puzzle' && x.puzzle?.keys?.length > 0, 10000);
  if (d.scene !== 'scene_puzzle') throw new Error(`the swipe opened no clue: scene ${d.scene}`);
  await sleep(1500);
  notBlank('puzzle', (figures.puzzle = await shot('puzzle')));

  for (const letter of ANSWER) {
    d = await dump();
    const key = d.puzzle.keys.find((k) => k.letter === letter && k.visible);
    if (!key) throw new Error(`no visible tile ${letter}`);
    await tap(key.centre);
    await sleep(300);
  }
  d = await waitFor((x) => x.scene === 'scene_board' && x.board?.tiles?.length > 0, 10000);
  if (d.scene !== 'scene_board') throw new Error(`the answer did not lead back to the board: scene ${d.scene}`);
  await sleep(1500);
  d = await dump();
  if (downWord(d).join('') !== ANSWER.join('')) failures.push(`the board shows ${JSON.stringify(downWord(d))}, not the answer`);
  figures.solved = await shot('board-solved');
  const balance = d.coins.balance;

  await synced();
  const before = await docs();
  if (Object.keys(before).length === 0) failures.push('nothing stored in the documents folder');
  await page.reload({ waitUntil: 'load' });
  d = await waitFor((x) => x.scene === 'scene_main_menu', 30000);
  const after = await docs();
  for (const [p, n] of Object.entries(before))
    if (after[p] === undefined) failures.push(`${p} (${n} bytes) gone after the reload`);
  if (d?.coins?.balance !== balance)
    failures.push(`${d?.coins?.balance} coins after the reload, not ${balance}: the stores were not kept`);
  const again = await steps('goto scene_board levelNum=1');
  if (again.error) failures.push(`goto board: ${again.error}`);
  d = await waitFor((x) => x.scene === 'scene_board' && x.board?.tiles?.length > 0, 10000);
  if (downWord(d).join('') !== ANSWER.join(''))
    failures.push(`after the reload the board shows ${JSON.stringify(downWord(d))}: the solved word was not kept`);
  figures.storedFiles = Object.keys(before).length;
  figures.coins = [coins, balance, d?.coins?.balance];
  // Every picture and sound decodes in the page (a JPEG mask among them).
  for (const line of log) if (/cannot load/.test(line)) failures.push(`page log: ${line}`);
} catch (e) {
  failures.push(String((e && e.stack) || e));
} finally {
  await browser.close();
}
console.log(JSON.stringify(figures));
if (failures.length) {
  console.error(log.join('\n'));
  console.error(failures.map((f) => `FAIL ${f}`).join('\n'));
  process.exit(1);
}
