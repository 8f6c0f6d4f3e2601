// The operator's dashboard in Debian's headless Chromium: without the operator's password it shows
// only its login; a wrong password is refused; the right one opens the backend's classes, among
// them Prize2 with its fields, and the config with the seeded values.
//
//   node tools/web/dashboard-test.mjs RUN_DIR [SCREENSHOT_DIR]
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [dir, shots] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node tools/web/dashboard-test.mjs RUN_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const values = (file) => Object.fromEntries(fs.readFileSync(file, 'utf8').split('\n')
  .map((l) => /^([A-Z_]+)=(.*)$/.exec(l)).filter(Boolean).map((m) => [m[1], m[2]]));
const login = values(path.join(dir, 'dashboard-login'));
const base = `http://127.0.0.1:${fs.readFileSync(path.join(dir, 'dashboard.port'), 'utf8').trim()}/dashboard/`;

const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const text = () => page.evaluate(() => document.body.innerText);
  const shot = async (name) => shots && page.screenshot({ path: path.join(shots, `dashboard-${name}.png`) });
  const signIn = async (password) => {
    await page.goto(`${base}login`, { waitUntil: 'networkidle0' });
    await page.waitForSelector('input[name=username]', { timeout: 20000 });
    await page.type('input[name=username]', login.USER);
    await page.type('input[name=password]', password);
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.keyboard.press('Enter')]);
  };

  await page.goto(`${base}apps`, { waitUntil: 'networkidle0' });
  check(new URL(page.url()).pathname.endsWith('/login'), `without a login the dashboard went to ${page.url()}`);

  await signIn(`${login.PASSWORD}x`);
  check(new URL(page.url()).pathname.endsWith('/login'), `a wrong password got to ${page.url()}`);
  await shot('refused');

  await signIn(login.PASSWORD);
  check(!new URL(page.url()).pathname.endsWith('/login'), 'the right password stayed on the login page');
  await page.goto(`${base}apps/Nasma/browser/Prize2`, { waitUntil: 'networkidle0' });
  await page.waitForFunction(() => /Prize2/.test(document.body.innerText) && /insta/.test(document.body.innerText),
                             { timeout: 30000 }).catch(() => {});
  const classes = await text();
  check(/Prize2/.test(classes), 'no Prize2 among the classes');
  for (const field of ['name', 'country', 'email', 'insta', 'stars']) check(classes.includes(field), `Prize2 shows no ${field}`);
  await shot('prize2');

  await page.goto(`${base}apps/Nasma/config`, { waitUntil: 'networkidle0' });
  await page.waitForFunction(() => /starsForPrize/.test(document.body.innerText), { timeout: 30000 }).catch(() => {});
  check(/starsForPrize/.test(await text()), 'the config does not show starsForPrize');
  await shot('config');
} finally {
  await browser.close();
}
for (const f of failures) console.error(`dashboard-test: ${f}`);
console.log(`dashboard-test: ${failures.length ? 'FAILED' : 'passed'}`);
process.exit(failures.length ? 1 : 0);
