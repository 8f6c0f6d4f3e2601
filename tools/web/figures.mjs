// The page's figures in headless Chromium on a phone viewport, each run in a fresh profile (no
// HTTP cache, no stores): bytes transferred as served (wasm, data, scripts, page), and times from
// the navigation's start to the first frame the game's main loop finished and to the main menu.
// Usage: node figures.mjs URL [RUNS]. Prints one JSON line.
import puppeteer from 'puppeteer-core';
import { game, median, phonePage } from './browser.mjs';

const [url, runsArg] = process.argv.slice(2);
if (!url) {
  console.error('usage: node figures.mjs URL [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 5);
const failures = [];
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
});
const out = { runs: [] };
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(browser, failures, context);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const urls = new Map(), files = {};
    cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, { url: e.response.url, enc: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] }));
    cdp.on('Network.loadingFinished', (e) => {
      const r = urls.get(e.requestId);
      if (r) files[new URL(r.url).pathname.slice(1) || '/'] = { bytes: e.encodedDataLength, encoding: r.enc || 'identity' };
    });
    await page.goto(url, { waitUntil: 'load', timeout: 60000 });
    const { waitFor } = game(page);
    const d = await waitFor((x) => x.scene === 'scene_main_menu', 30000);
    if (d?.scene !== 'scene_main_menu') failures.push(`run ${i + 1}: no main menu`);
    const t = await page.evaluate(() => ({
      firstFrameMs: window.nasmaFrames[0][0] + window.nasmaFrames[0][1],
      menuMs: performance.now(),
    }));
    out.runs.push({ firstFrameMs: Math.round(t.firstFrameMs), menuSeenMs: Math.round(t.menuMs) });
    if (i === 0) {
      out.files = files;
      out.transferBytes = Object.values(files).reduce((s, f) => s + f.bytes, 0);
    }
    await context.close();
  }
} catch (e) {
  failures.push(String((e && e.stack) || e));
} finally {
  await browser.close();
}
const ff = out.runs.map((r) => r.firstFrameMs);
out.firstFrameMs = { median: median(ff), min: Math.min(...ff), max: Math.max(...ff) };
console.log(JSON.stringify(out));
if (failures.length) {
  console.error(failures.map((f) => `FAIL ${f}`).join('\n'));
  process.exit(1);
}
