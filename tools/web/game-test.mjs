// The game page in headless Chromium as a phone (390 × 844 CSS pixels, 3× density, touch): the main
// menu draws, a tap on Play opens the days, and a reload keeps the stores (IndexedDB).
// Usage: node game-test.mjs URL OUT_DIR. Prints one JSON line of figures; exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { mkdirSync, writeFileSync } from 'node:fs';
import { inspectShot, launchPhone } from './browser.mjs';

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error('usage: node game-test.mjs URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// Ramadan began four days ago, so today is its fifth day whatever the date of the run.
const start = new Date(Date.now() - 4 * 86400000);
const month = start.toLocaleString('en-GB', { month: 'long', timeZone: 'UTC' });
const ramadanStart = `"${start.getUTCDate()} ${month} ${start.getUTCFullYear()} 00:00:01"`;
const url = `${base}?arg=--set&arg=${encodeURIComponent(`ramadanStart=${ramadanStart}`)}`;

const failures = [];
const { browser, page, log } = await launchPhone(puppeteer, failures);
const steps = (text) => page.evaluate((t) => Module.steps(t), text);
const dump = async () => (await steps('dump')).dump;
// Polls the dump until `ok` holds for it; the last dump either way.
const waitFor = async (ok, ms) => {
  const end = Date.now() + ms;
  let d = null;
  while (Date.now() < end) {
    d = await page.evaluate(() => (window.Module && Module.calledRun ? Module.steps('').dump : null));
    if (d && ok(d)) return d;
    await new Promise((r) => setTimeout(r, 100));
  }
  return d;
};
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
const figures = {};
try {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  let d = await waitFor((x) => x.scene === 'scene_main_menu', 30000);
  figures.menuMs = Date.now() - t0;
  if (d?.scene !== 'scene_main_menu') throw new Error(`no main menu: scene ${d?.scene}`);
  d = await waitFor((x) => x.clock?.synced, 10000);
  if (!d.clock.synced) failures.push('the network clock did not sync from the page\'s Date header');
  if (d.clock.ramadanDay !== 5) failures.push(`Ramadan day ${d.clock.ramadanDay}, not 5`);
  // The title and the buttons come in with an animation that takes taps only once it is over.
  await new Promise((res) => setTimeout(res, 4000));
  d = await waitFor((x) => x.ads?.screen?.kind === 'none' && !x.overlay, 10000);
  const menu = await shot('menu');
  figures.menu = menu;
  if (menu.colours < 500) failures.push(`menu screenshot nearly blank: ${menu.colours} colours`);
  if (!d.texts.some((t) => t.text.includes('رمضان'))) failures.push('the menu shows no Ramadan day');
  const play = d.mainMenu.buttons.find((b) => b.name === 'play' && b.visible);
  if (!play) throw new Error('no Play button');

  // A real touch on the canvas, where the Play button is drawn.
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.x, y: b.y, w: b.width, h: b.height };
  });
  await page.touchscreen.tap(r.x + (play.centre[0] / d.content.width) * r.w, r.y + (play.centre[1] / d.content.height) * r.h);
  d = await waitFor((x) => x.scene === 'scene_levels' && x.days?.tiles?.length > 0, 10000);
  if (d.scene !== 'scene_levels') failures.push(`the tap on Play did not open the days: scene ${d.scene}`);
  await new Promise((res) => setTimeout(res, 1500));
  figures.days = await shot('days');

  // The stores: coins bought through the simulated store are still there after a reload.
  const coins = d.coins.balance;
  const bought = await steps('purchase nasma_ramadan2_hints_2\npurchaseSheet approve\nwait 500');
  if (bought.error) failures.push(`purchase: ${bought.error}`);
  d = await waitFor((x) => x.coins.balance > coins, 5000);
  if (!(d.coins.balance > coins)) failures.push(`the purchase gave no coins: ${d.coins.balance}`);
  const balance = d.coins.balance;
  const syncs = await page.evaluate(() => Module.docsSyncs);
  await page.waitForFunction((n) => Module.docsSyncs > n, { timeout: 5000 }, syncs).catch(() => {});
  const before = await docs();
  if (Object.keys(before).length === 0) failures.push('nothing stored in the documents folder');
  await page.reload({ waitUntil: 'load' });
  d = await waitFor((x) => x.scene === 'scene_main_menu', 30000);
  const after = await docs();
  for (const [p, n] of Object.entries(before))
    if (after[p] === undefined) failures.push(`${p} (${n} bytes) gone after the reload`);
  if (d?.coins?.balance !== balance)
    failures.push(`${d?.coins?.balance} coins after the reload, not ${balance}: the stores were not kept`);
  figures.storedFiles = Object.keys(before).length;
  figures.coins = [coins, balance, d?.coins?.balance];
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
