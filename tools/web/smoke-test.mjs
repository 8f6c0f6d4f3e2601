// Loads the smoke page in headless Chromium as a phone (390 × 844 CSS pixels, 3× density, touch),
// waits for drawn frames, taps the canvas, takes screenshots and checks they are not blank.
// Usage: node smoke-test.mjs URL OUT_DIR. Prints one JSON line of figures; exit 1 on a failure.
import puppeteer from 'puppeteer-core';
import { writeFileSync, mkdirSync } from 'node:fs';
import { inspectShot, launchPhone } from './browser.mjs';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node smoke-test.mjs URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const failures = [];
const { browser, page, log } = await launchPhone(puppeteer, failures);
try {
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

  const shot = await inspectShot(browser, before);
  const touchedShot = await inspectShot(browser, after);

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
