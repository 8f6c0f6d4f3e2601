// The page as the game's platform, in headless Chromium: the screen in the display's own pixels
// and the page's shape (a phone at 3×, a landscape desktop window, the phone turned), touches and
// the mouse through the bars, sound only after the first gesture, the back button and Escape as
// Back, sharing, and the game started offline from the service worker's copy.
// Usage: node platform-test.mjs BUILD_DIR OUT_DIR. Serves BUILD_DIR itself (it cuts the network by
// stopping its server). Prints one JSON line of figures; exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchPhone, ramadanQuery } from './browser.mjs';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: node platform-test.mjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const here = dirname(fileURLToPath(import.meta.url));
const failures = [];
const figures = {};
const check = (ok, what) => { if (!ok) failures.push(what); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(ok, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(200)) if (await ok().catch(() => false)) return true;
  return false;
}

function serve(dir = buildDir, port = 0) {
  return new Promise((resolve, reject) => {
    const proc = spawn('python3', [join(here, 'serve.py'), dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
    proc.stdout.on('data', (b) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(b));
      if (m) resolve({ proc, base: m[0] });
    });
    proc.on('exit', (code) => reject(new Error(`the server stopped: ${code}`)));
  });
}
const stop = (server) => new Promise((r) => { server.proc.removeAllListeners('exit'); server.proc.on('exit', r); server.proc.kill(); });

// Ramadan's fifth day at any hour of the run: the menu and the days look as in the season.
const query = ramadanQuery(5);

const dumpOf = (page) => page.evaluate(() => (window.Module && Module.calledRun && Module._nasma_steps ? Module.steps('').dump : null));
async function waitFor(page, ok, ms) {
  const end = Date.now() + ms;
  let d = null;
  while (Date.now() < end) {
    d = await dumpOf(page).catch(() => null);
    if (d && ok(d)) return d;
    await sleep(100);
  }
  return d;
}
// The main menu, once its buttons have come in and take taps.
async function menuReady(page) {
  let d = await waitFor(page, (x) => x.scene === 'scene_main_menu', 30000);
  if (d?.scene !== 'scene_main_menu') throw new Error(`no main menu: scene ${d?.scene}`);
  await sleep(4000);
  d = await waitFor(page, (x) => x.ads?.screen?.kind === 'none' && !x.overlay, 10000);
  return d;
}
const canvasState = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const b = c.getBoundingClientRect();
  return { width: c.width, height: c.height, x: b.x, y: b.y, cssWidth: b.width, cssHeight: b.height };
});
// Where a point of the game's content is on the page: content → the device screen → the canvas,
// on which the screen is drawn as large as fits, centred.
async function pagePoint(page, d, [cx, cy]) {
  const c = await canvasState(page);
  const [sx, sy, sw, sh] = d.screen.inContent;
  const s = Math.min(c.cssWidth / d.screen.width, c.cssHeight / d.screen.height);
  const ox = c.x + (c.cssWidth - d.screen.width * s) / 2, oy = c.y + (c.cssHeight - d.screen.height * s) / 2;
  return [ox + ((cx - sx) / sw) * d.screen.width * s, oy + ((cy - sy) / sh) * d.screen.height * s];
}
const button = (d, name) => d.mainMenu?.buttons?.find((b) => b.name === name && b.visible);
async function press(page, d, name, how) {
  const b = button(d, name);
  if (!b) throw new Error(`no ${name} button on the menu: ${JSON.stringify(d.mainMenu?.buttons?.map((x) => x.name))}`);
  const [x, y] = await pagePoint(page, d, b.centre);
  if (how === 'mouse') await page.mouse.click(x, y);
  else await page.touchscreen.tap(x, y);
}
// Colours of a screenshot at page points (CSS pixels), decoded by the browser.
async function shot(browser, page, name, points = []) {
  const file = `${outDir}/${name}.png`;
  const png = await page.screenshot();
  writeFileSync(file, png);
  const dpr = await page.evaluate(() => devicePixelRatio);
  const probe = await browser.newPage();
  const r = await probe.evaluate(async (b64, pts) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const g = new OffscreenCanvas(img.width, img.height).getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const at = ([x, y]) => { const i = (Math.floor(y) * img.width + Math.floor(x)) * 4; return [d[i], d[i + 1], d[i + 2]]; };
    return { width: img.width, height: img.height, at: pts.map(at) };
  }, Buffer.from(png).toString('base64'), points.map(([x, y]) => [x * dpr, y * dpr]));
  await probe.close();
  return r;
}
const dark = ([r, g, b]) => r + g + b < 30;
// Bars beside the screen are black; the screen itself is drawn.
async function letterbox(browser, page, d, name) {
  const c = await canvasState(page);
  const s = Math.min(c.cssWidth / d.screen.width, c.cssHeight / d.screen.height);
  const barX = (c.cssWidth - d.screen.width * s) / 2, barY = (c.cssHeight - d.screen.height * s) / 2;
  const pts = [[c.cssWidth / 2, c.cssHeight / 2]];
  if (barX > 4) pts.push([barX / 2, c.cssHeight / 2], [c.cssWidth - barX / 2, c.cssHeight / 2]);
  if (barY > 4) pts.push([c.cssWidth / 2, barY / 2], [c.cssWidth / 2, c.cssHeight - barY / 2]);
  const r = await shot(browser, page, name, pts);
  check(!dark(r.at[0]), `${name}: the middle of the screen is not drawn`);
  r.at.slice(1).forEach((p, i) => check(dark(p), `${name}: bar ${i} is not black: ${p}`));
  return { ...r, bars: [Math.round(barX), Math.round(barY)] };
}
const logHas = (log, re) => log.filter((l) => re.test(l));

let server = await serve();
const url = `${server.base}nasma.html${query}`;
let browser;
try {
  // A phone, 390 × 844 CSS pixels at 3×, with touch; its share sheet and new tabs recorded.
  const phone = await launchPhone(puppeteer, failures);
  browser = phone.browser;
  const { page, log } = phone;
  await page.evaluateOnNewDocument(() => {
    window.nasmaSeen = { shared: [], opened: [] };
    navigator.share = (data) => {
      nasmaSeen.shared.push({ text: data.text, files: (data.files || []).map((f) => ({ name: f.name, type: f.type, size: f.size })) });
      return Promise.resolve();
    };
    navigator.canShare = (data) => !!data;
    window.open = (u) => { nasmaSeen.opened.push(String(u)); return null; };
  });
  await page.goto('about:blank');
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  let d = await menuReady(page);
  let c = await canvasState(page);
  figures.phone = { canvas: [c.width, c.height], screen: [d.screen.width, d.screen.height], device: d.device };
  check(c.width === 1170 && c.height === 2532, `the phone's canvas is ${c.width} × ${c.height}, not 1170 × 2532`);
  check(d.screen.width === 1170 && d.screen.height === 2532, `the phone's screen is ${d.screen.width} × ${d.screen.height}`);
  check(d.device === 'android', `an Android phone plays as ${d.device}`);
  // No sound before the player has touched: the browser would hold it and say so.
  check(await page.evaluate(() => !Module.SDL2?.audioContext), 'sound opened before the first gesture');
  figures.phoneMenu = await letterbox(browser, page, d, 'phone-menu');

  // The first touch (on Share) opens the sound and shares through the share sheet.
  await press(page, d, 'share', 'touch');
  await sleep(500);
  const audio = await page.evaluate(() => Module.SDL2?.audioContext?.state);
  check(audio === 'running', `sound after the first touch: ${audio}`);
  d = await dumpOf(page);
  const seen = await page.evaluate(() => nasmaSeen);
  const shared = d.shares.at(-1);
  check(shared?.service === 'system' && shared.text, `the game did not share: ${JSON.stringify(d.shares)}`);
  check(seen.shared.length === 1 && seen.shared[0].text === shared?.text,
    `the share sheet got ${JSON.stringify(seen.shared)}, not the game's text`);
  // A picture goes as a file; without a share sheet, a service's page opens in a new tab.
  const picture = await page.evaluate(() => {
    Module.nasmaShare('whatsapp', 'مع صورة', '/res/icons/nasma.png');
    navigator.share = undefined;
    Module.nasmaShare('twitter', 'سؤال اليوم', '');
    return nasmaSeen;
  });
  const withFile = picture.shared[1];
  check(withFile?.files?.length === 1 && withFile.files[0].type === 'image/png' && withFile.files[0].size > 1000,
    `the picture was not shared as a file: ${JSON.stringify(withFile)}`);
  check(picture.opened[0] === `https://twitter.com/intent/tweet?text=${encodeURIComponent('سؤال اليوم')}`,
    `without a share sheet: ${JSON.stringify(picture.opened)}`);

  await press(page, d, 'play', 'touch');
  d = await waitFor(page, (x) => x.scene === 'scene_levels' && x.days?.tiles?.length > 0, 10000);
  check(d.scene === 'scene_levels', `a touch on Play did not open the days: ${d.scene}`);
  await sleep(1500);
  figures.phoneDays = await letterbox(browser, page, d, 'phone-days');
  // The browser's back button is Back: the days go back to the menu.
  await page.evaluate(() => history.back());
  d = await waitFor(page, (x) => x.scene === 'scene_main_menu', 5000);
  check(d.scene === 'scene_main_menu', `the back button left the days on ${d.scene}`);
  d = await menuReady(page);
  // Turned: the canvas takes the new shape at full density, the game keeps its screen, in bars.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await sleep(1000);
  c = await canvasState(page);
  d = await dumpOf(page);
  figures.turned = { canvas: [c.width, c.height], screen: [d.screen.width, d.screen.height] };
  check(c.width === 2532 && c.height === 1170, `turned, the canvas is ${c.width} × ${c.height}`);
  check(d.screen.width === 1170 && d.screen.height === 2532, 'turning the phone changed the game\'s screen');
  figures.turnedMenu = await letterbox(browser, page, d, 'phone-turned');
  await press(page, d, 'play', 'touch');
  d = await waitFor(page, (x) => x.scene === 'scene_levels', 5000);
  check(d.scene === 'scene_levels', `turned, a touch on Play did not reach it: ${d.scene}`);
  await sleep(800);
  await page.keyboard.press('Escape');
  d = await waitFor(page, (x) => x.scene === 'scene_main_menu', 5000);
  check(d.scene === 'scene_main_menu', `Escape left the days on ${d.scene}`);
  d = await menuReady(page);
  // Back on the menu closes the game: the browser goes back to where the player came from.
  await Promise.all([page.waitForNavigation({ timeout: 10000 }).catch(() => {}), page.evaluate(() => history.back())]);
  await sleep(500);
  check(page.url() === 'about:blank', `Back on the menu stayed on ${page.url()}`);
  const complaints = logHas(log, /AudioContext|autoplay/i);
  check(complaints.length === 0, `the browser complained about sound: ${complaints.join(' | ')}`);
  await browser.close();

  // A desktop window, 1280 × 800 at 1×, with a mouse: a phone's shape in the middle.
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
  });
  const desk = await browser.newPage();
  desk.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  await desk.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
  await desk.goto(url, { waitUntil: 'load', timeout: 60000 });
  d = await menuReady(desk);
  c = await canvasState(desk);
  figures.desktop = { canvas: [c.width, c.height], screen: [d.screen.width, d.screen.height], device: d.device };
  check(c.width === 1280 && c.height === 800, `the desktop canvas is ${c.width} × ${c.height}`);
  check(d.screen.width === 450 && d.screen.height === 800, `the desktop screen is ${d.screen.width} × ${d.screen.height}, not 450 × 800`);
  figures.desktopMenu = await letterbox(browser, desk, d, 'desktop-menu');
  await press(desk, d, 'play', 'mouse');
  d = await waitFor(desk, (x) => x.scene === 'scene_levels' && x.days?.tiles?.length > 0, 10000);
  check(d.scene === 'scene_levels', `a click on Play did not open the days: ${d.scene}`);
  await sleep(1500);
  figures.desktopDays = await letterbox(browser, desk, d, 'desktop-days');
  // A smaller window: the same screen, smaller, and the mouse still lands where it is drawn.
  await desk.setViewport({ width: 900, height: 600, deviceScaleFactor: 1 });
  await desk.keyboard.press('Escape');
  d = await menuReady(desk);
  c = await canvasState(desk);
  check(c.width === 900 && c.height === 600, `resized, the desktop canvas is ${c.width} × ${c.height}`);
  figures.desktopSmaller = await letterbox(browser, desk, d, 'desktop-smaller');
  await press(desk, d, 'play', 'mouse');
  d = await waitFor(desk, (x) => x.scene === 'scene_levels', 5000);
  check(d.scene === 'scene_levels', `after a resize, a click on Play did not reach it: ${d.scene}, ads ${JSON.stringify(d.ads?.screen)}, overlay ${d.overlay}`);
  // The page put away and brought back: the game goes to the background and comes back.
  const lifecycle = (x) => (x.lifecycle?.events ?? []).map((e) => `${e.name}@${e.uptimeMs}`);
  const before = lifecycle(d);
  await desk.evaluate(async () => {
    const turn = (hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    turn(true);
    await new Promise((r) => setTimeout(r, 300));
    turn(false);
  });
  d = await waitFor(desk, (x) => lifecycle(x).some((e) => e.startsWith('applicationResume') && !before.includes(e)), 5000);
  const fresh = lifecycle(d).filter((e) => !before.includes(e)).map((e) => e.replace(/@.*/, ''));
  check(fresh.join() === 'applicationSuspend,applicationResume', `hiding and showing the page: ${JSON.stringify(fresh)}`);
  await browser.close();

  // The device each kind of page plays as, and its screen: the page's own pixels.
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
  });
  const kinds = [
    { name: 'iphone', device: 'iphonex', screen: [1170, 2532], viewport: { width: 390, height: 844, deviceScaleFactor: 3 },
      ua: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1' },
    { name: 'ipad', device: 'ipad', screen: [1640, 2360], viewport: { width: 820, height: 1180, deviceScaleFactor: 2 },
      ua: 'Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1' },
    { name: 'android tablet', device: 'android-tablet', screen: [1600, 2560], viewport: { width: 800, height: 1280, deviceScaleFactor: 2 },
      ua: 'Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36' },
  ];
  figures.kinds = {};
  for (const k of kinds) {
    const p = await browser.newPage();
    await p.emulate({ viewport: { ...k.viewport, isMobile: true, hasTouch: true }, userAgent: k.ua });
    await p.goto(url, { waitUntil: 'load', timeout: 60000 });
    d = await waitFor(p, (x) => x.scene === 'scene_main_menu', 30000);
    figures.kinds[k.name] = [d?.device, d?.screen?.width, d?.screen?.height];
    check(d?.device === k.device && d.screen.width === k.screen[0] && d.screen.height === k.screen[1],
      `${k.name}: plays as ${d?.device} on ${d?.screen?.width} × ${d?.screen?.height}, not ${k.device} on ${k.screen.join(' × ')}`);
    await p.close();
  }
  await browser.close();

  // Offline: a first visit installs the service worker and its copy of this build; with the server
  // stopped, the page comes back from that copy and the game plays on the device's clock.
  const off = await launchPhone(puppeteer, failures);
  browser = off.browser;
  const op = off.page;
  await op.goto(url, { waitUntil: 'load', timeout: 60000 });
  await menuReady(op);
  const sw = await op.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith('nasma-')));
    return { active: !!reg.active, names, kept: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
  figures.offline = { caches: sw.names, kept: sw.kept.length };
  check(sw.active && sw.names.length === 1 && /^nasma-[0-9a-f]{16}$/.test(sw.names[0]),
    `the service worker's cache: ${JSON.stringify(sw.names)}`);
  for (const f of ['/nasma.html', '/nasma.js', '/nasma.wasm', '/nasma.data', '/manifest.webmanifest'])
    check(sw.kept.includes(f), `${f} is not kept for offline`);
  const manifest = await op.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  check(manifest.name === 'نسمة' && manifest.display === 'standalone' && manifest.orientation === 'portrait' &&
        manifest.icons.some((i) => i.sizes === '512x512'), `the manifest: ${JSON.stringify(manifest)}`);
  // Online under the worker, the clock still asks the server: the worker passes its request on.
  await op.reload({ waitUntil: 'load', timeout: 60000 });
  d = await waitFor(op, (x) => x.clock?.synced, 30000);
  check(await op.evaluate(() => !!navigator.serviceWorker.controller), 'the reloaded page is not under the service worker');
  check(d?.clock?.synced, `under the service worker the clock did not sync: ${JSON.stringify(d?.clock)}`);
  await stop(server);
  const t0 = Date.now();
  await op.reload({ waitUntil: 'load', timeout: 60000 });
  d = await waitFor(op, (x) => x.scene === 'scene_main_menu', 30000);
  figures.offline.menuMs = Date.now() - t0;
  check(d?.scene === 'scene_main_menu', `offline, the page did not come back: ${d?.scene}`);
  d = await waitFor(op, (x) => x.clock?.ramadanDay === 5, 10000);
  check(d?.clock?.ramadanDay === 5 && !d.clock.synced,
    `offline, the game's clock: ${JSON.stringify(d?.clock)} (day 5 from the device's clock, not synced)`);

  // A new build (another worker) on the same address: once the old game is closed, its cache
  // replaces the old one.
  const next = mkdtempSync(join(tmpdir(), 'nasma-next-build-'));
  for (const f of readdirSync(buildDir)) if (f !== 'sw.js') symlinkSync(join(process.cwd(), buildDir, f), join(next, f));
  writeFileSync(join(next, 'sw.js'), readFileSync(join(buildDir, 'sw.js'), 'utf8')
    .replace(/const BUILD = '[0-9a-f]+'/, "const BUILD = '0123456789abcdef'"));
  try {
    server = await serve(next, new URL(url).port);
    await op.evaluate(async () => (await navigator.serviceWorker.ready).update());
    const waiting = await until(() => op.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), 30000);
    check(waiting, 'the new build\'s worker did not install');
    const again = await browser.newPage();
    await op.close();
    // The old game is gone: its worker hands over before the page is opened again.
    await sleep(2000);
    await again.goto(url, { waitUntil: 'load', timeout: 60000 });
    await until(() => again.evaluate(async () => (await caches.keys()).join() === 'nasma-0123456789abcdef'), 30000);
    const names = await again.evaluate(() => caches.keys());
    figures.offline.nextBuild = names;
    check(names.length === 1 && names[0] === 'nasma-0123456789abcdef', `after a new build the caches are ${JSON.stringify(names)}`);
  } finally {
    rmSync(next, { recursive: true, force: true });
  }
} catch (e) {
  failures.push(String((e && e.stack) || e));
} finally {
  if (browser) await browser.close().catch(() => {});
  server.proc.kill();
}
console.log(JSON.stringify(figures));
if (failures.length) {
  console.error(failures.map((f) => `FAIL ${f}`).join('\n'));
  process.exit(1);
}
