// The player's account in the page, through the browser's fetch, against a local backend: a
// phone makes its account in the background, buys coins through the simulated store and syncs;
// the save row shows the recovery code; a second browser profile (a second device) makes an
// account of its own, types the code into the restore dialog and shows the first one's coins,
// also after a reload. Screenshots of the restore in OUT_DIR.
// Usage: node account-test.mjs URL BACKEND_ENV_FILE OUT_DIR. Exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { mkdirSync, readFileSync } from 'node:fs';
import { game, launchPhone, phonePage, ramadanQuery, sleep } from './browser.mjs';

const [base, envFile, outDir] = process.argv.slice(2);
if (!base || !envFile || !outDir) {
  console.error('usage: node account-test.mjs URL BACKEND_ENV_FILE OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const env = Object.fromEntries(
  readFileSync(envFile, 'utf8').split('\n').filter((l) => l.includes('=')).map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
const arg = (a) => `&arg=${encodeURIComponent(a)}`;
const url = `${base}${ramadanQuery(5)}${arg('--parse-url')}${arg(env.NASMA_PARSE_URL)}` +
  `${arg('--parse-app-id')}${arg(env.NASMA_PARSE_APP_ID)}&parseRestKey=${encodeURIComponent(env.NASMA_PARSE_REST_KEY)}`;

const failures = [];
const { browser, page } = await launchPhone(puppeteer, failures);
const figures = {};

// The dump's account once `ok` holds for it.
const account = async (g, ok, what, ms = 20000) => {
  const d = await g.waitFor((x) => x.account && ok(x.account), ms);
  if (!d?.account || !ok(d.account)) throw new Error(`${what}: account ${JSON.stringify(d?.account)}`);
  return d;
};
const run = async (g, line) => {
  const r = await g.steps(line);
  if (r.error) throw new Error(`${line}: ${r.error}`);
};
const hasText = (d, t) => d.texts?.some((x) => x.text === t);
// The account syncs in the background some seconds after the start, at once on a resume.
const resume = async (g) => {
  await run(g, 'suspend');
  await run(g, 'resume');
};
// The full-screen ads a start or a resume may bring, closed as a player would.
const noAd = async (g) => {
  for (let i = 0; i < 8; i++) {
    const d = await g.dump();
    if (d.ads?.screen?.kind === 'none' || !d.ads?.screen) return;
    await g.steps('key back');
    await sleep(500);
  }
};
// The second settings card, through the settings button of the main menu.
const openMore = async (g) => {
  // The menu's buttons take the first seconds to come in.
  await g.waitFor((x) => x.time?.uptimeMs > 4000, 15000);
  await noAd(g);
  for (let i = 0; i < 5; i++) {
    await run(g, 'tapName mainMenu.settings');
    if ((await g.waitFor((x) => x.overlay === 'popup_settings', 2000))?.overlay === 'popup_settings') break;
  }
  await sleep(600);
  await run(g, 'tapName settings.more');
  await sleep(600);
};

try {
  const a = game(page);
  await page.goto(url, { waitUntil: 'load' });
  await a.waitFor((x) => x.scene === 'scene_main_menu', 30000);
  await resume(a);
  let d = await account(a, (x) => x.state === 'synced' && x.id, 'the first phone\'s account');
  const id = d.account.id;
  // Coins bought here; the resume syncs them at once.
  await run(a, 'purchase nasma_ramadan2_hints_3');
  await sleep(400);
  await run(a, 'purchaseSheet approve');
  await a.waitFor((x) => x.coins?.balance >= 60, 10000);
  await resume(a);
  d = await account(a, (x) => x.state === 'synced' && x.pendingChanges === 0 && x.revision >= 2, 'the purchase synced');
  const balance = d.coins.balance;
  await openMore(a);
  await run(a, 'tapName settings.saveProgress');
  d = await account(a, (x) => typeof x.code === 'string', 'the code on the save row');
  const code = d.account.code;
  if (!/^([2-9A-HJKMNP-Z]{4}-){5}[2-9A-HJKMNP-Z]{4}$/.test(code)) failures.push(`the code reads ${code}`);

  // A second device: another profile, nothing shared with the first.
  const context = await browser.createBrowserContext();
  const page2 = await phonePage(browser, failures, context);
  const b = game(page2);
  await page2.goto(url, { waitUntil: 'load' });
  await b.waitFor((x) => x.scene === 'scene_main_menu', 30000);
  await resume(b);
  d = await account(b, (x) => x.state === 'synced' && x.id, 'the second phone\'s own account');
  if (d.account.id === id) failures.push('the second profile shared the first one\'s account');
  await openMore(b);
  await run(b, 'tapName settings.restore');
  await sleep(700);
  await run(b, 'tapName restore.code');
  await run(b, `type ${code}`);
  await page2.screenshot({ path: `${outDir}/restore-typed.png` });
  const t0 = Date.now();
  await run(b, 'tapName restore.send');
  d = await b.waitFor((x) => hasText(x, 'تم استرجاع تقدمك'), 20000);
  figures.restoreMs = Date.now() - t0;
  if (!hasText(d, 'تم استرجاع تقدمك')) failures.push('the restore did not say "تم استرجاع تقدمك"');
  await page2.screenshot({ path: `${outDir}/restore-done.png` });
  if (d.account?.id !== id) failures.push(`after the restore the account is ${d.account?.id}, not ${id}`);
  if (d.coins?.balance !== balance) failures.push(`the second phone has ${d.coins?.balance} coins, not ${balance}`);
  // Kept in the second profile's own IndexedDB.
  await sleep(500);
  await page2.reload({ waitUntil: 'load' });
  d = await b.waitFor((x) => x.scene === 'scene_main_menu' && x.account?.id, 30000);
  if (d.account?.id !== id) failures.push(`after a reload the second phone's account is ${d.account?.id}`);
  if (d.coins?.balance !== balance) failures.push(`after a reload the second phone has ${d.coins?.balance} coins`);
  figures.balance = balance;
} catch (e) {
  failures.push(String((e && e.stack) || e));
} finally {
  await browser.close();
}
console.log(JSON.stringify(figures));
if (failures.length) {
  console.error(failures.map((f) => `FAIL ${f}`).join('\n'));
  process.exit(1);
}
