// Loads the smoke page in headless Chromium as a phone (390 × 844 CSS pixels, 3× density, touch),
// waits for drawn frames, taps the canvas, takes screenshots and checks they are not blank.
// Usage: node smoke-test.mjs URL OUT_DIR. Prints one JSON line of figures; exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { writeFileSync, mkdirSync } from 'node:fs';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node smoke-test.mjs URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Root in a container has no sandbox; WebGL comes from SwiftShader without a GPU.
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
});
const failures = [];
const log = [];
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));

  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  await page.waitForFunction(() => window.nasmaSmoke && window.nasmaSmoke.frames >= 3, { timeout: 30000 });
  const state = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return {
      smoke: window.nasmaSmoke,
      transferBytes: entries.reduce((n, e) => n + (e.transferSize || 0), 0),
      decodedBytes: entries.reduce((n, e) => n + (e.decodedBodySize || 0), 0),
      files: entries.map((e) => `${e.name.split('/').pop() || '/'} ${e.transferSize}`),
    };
  });
  const before = `${outDir}/smoke.png`;
  writeFileSync(before, await page.screenshot());

  await page.touchscreen.tap(195, 422);
  await page.waitForFunction(() => window.nasmaSmoke.touches >= 1, { timeout: 5000 }).catch(() => {});
  const touches = await page.evaluate(() => window.nasmaSmoke.touches);
  await page.waitForFunction((n) => window.nasmaSmoke.frames > n, {}, (await page.evaluate(() => window.nasmaSmoke.frames)) + 2);
  const after = `${outDir}/smoke-touched.png`;
  writeFileSync(after, await page.screenshot());

  // The browser decodes the screenshot: count colours, and pixels as light as the text.
  const inspect = async (file) => {
    const png = (await import('node:fs')).readFileSync(file).toString('base64');
    const probe = await browser.newPage();
    const r = await probe.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const colours = new Set();
      let light = 0;
      for (let i = 0; i < d.length; i += 4) {
        colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200) light++;
      }
      const mid = ((img.height >> 1) * img.width + (img.width >> 1)) * 4;
      return { width: img.width, height: img.height, colours: colours.size, lightPixels: light,
               centre: [d[mid], d[mid + 1], d[mid + 2]] };
    }, png);
    await probe.close();
    return r;
  };
  const shot = await inspect(before);
  const touchedShot = await inspect(after);

  const s = state.smoke;
  if (shot.colours < 50) failures.push(`screenshot nearly blank: ${shot.colours} colours`);
  if (shot.lightPixels < 2000) failures.push(`no text drawn: ${shot.lightPixels} light pixels`);
  if (s.glyphs < 10) failures.push(`text laid out into ${s.glyphs} glyphs`);
  if (!s.pictureLoaded) failures.push('PNG not decoded');
  if (!s.soundDecoded) failures.push('MP3 not decoded');
  if (touches < 1) failures.push('the tap did not reach the page as a touch');
  if (touchedShot.centre[0] < 150) failures.push(`band not gold after the tap: ${touchedShot.centre}`);

  console.log(JSON.stringify({
    firstFrameMs: Math.round(s.firstFrameMs), transferBytes: state.transferBytes, decodedBytes: state.decodedBytes,
    files: state.files, glyphs: s.glyphs, touches, screenshot: shot, touchedCentre: touchedShot.centre,
  }));
} catch (e) {
  failures.push(String(e && e.stack || e));
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(log.join('\n'));
  console.error(failures.map((f) => `FAIL ${f}`).join('\n'));
  process.exit(1);
}
