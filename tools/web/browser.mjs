// What the browser tests share: Debian's Chromium as a phone, the game's automation through the
// page, touches at content positions, the main loop's frames, and a look at a screenshot.

// 390 × 844 CSS pixels at 3× with touch. Failures of the page land in `failures`, its console in
// `log`, the console's errors also in `errors`.
export async function launchPhone(puppeteer, failures) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no sandbox; WebGL comes from SwiftShader without a GPU.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
  });
  const page = await phonePage(browser, failures);
  return { browser, page, log: page.nasmaLog, errors: page.nasmaErrors };
}

export async function phonePage(browser, failures, context = browser.defaultBrowserContext()) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  page.nasmaLog = [];
  page.nasmaErrors = [];
  page.on('console', (m) => {
    page.nasmaLog.push(m.text());
    if (m.type() === 'error') page.nasmaErrors.push(m.text());
  });
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(recordFrames);
  return page;
}

// Runs in the page before its scripts: every animation-frame callback once the game runs (the
// engine's main loop is one) leaves its start and its length in window.nasmaFrames, times from
// the navigation's start.
function recordFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.nasmaFrames = [];
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      if (!(window.Module && window.Module.calledRun)) return cb(ts);
      const t0 = performance.now();
      try {
        return cb(ts);
      } finally {
        window.nasmaFrames.push([t0, performance.now() - t0]);
      }
    });
}

// The game's automation (`Module.steps`) and the dump, polled.
export function game(page) {
  const steps = (text) => page.evaluate((t) => Module.steps(t), text);
  const dump = async () => (await steps('')).dump;
  // Polls the dump until `ok` holds for it; the last dump either way.
  const waitFor = async (ok, ms) => {
    const end = Date.now() + ms;
    let d = null;
    while (Date.now() < end) {
      d = await page.evaluate(() => (window.Module && Module.calledRun ? Module.steps('').dump : null));
      if (d && ok(d)) return d;
      await sleep(100);
    }
    return d;
  };
  // A content position (the game's 800-unit-wide screen) in page pixels: the engine letterboxes
  // the content in the canvas, and the browser reports touches over the canvas element's box.
  const toPage = async ([x, y]) => {
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect();
      return { x: b.x, y: b.y, w: b.width, h: b.height, pw: c.width, ph: c.height };
    });
    const d = await dump();
    const cw = d.content.width, ch = d.content.height;
    const s = Math.min(box.pw / cw, box.ph / ch);
    const u = ((box.pw - cw * s) / 2 + x * s) / box.pw, v = ((box.ph - ch * s) / 2 + y * s) / box.ph;
    return [box.x + u * box.w, box.y + v * box.h];
  };
  const tap = async (pt) => {
    const [x, y] = await toPage(pt);
    await page.touchscreen.tap(x, y);
  };
  // Press, moves a frame apart, release: a finger drawn across the screen.
  const swipe = async (from, to, moves = 12) => {
    const [x1, y1] = await toPage(from), [x2, y2] = await toPage(to);
    await page.touchscreen.touchStart(x1, y1);
    for (let i = 1; i <= moves; i++) {
      await sleep(16);
      await page.touchscreen.touchMove(x1 + ((x2 - x1) * i) / moves, y1 + ((y2 - y1) * i) / moves);
    }
    await page.touchscreen.touchEnd();
  };
  return { steps, dump, waitFor, tap, swipe };
}

// The page's query that puts the game on Ramadan's day `day`, at whatever hour, date and zone the
// run is: the game counts on the local wall clock (the browser's zone, which is this process's)
// and turns the day `shift` hours before midnight. The start goes `day - 1` days and 3 hours
// before the shifted now, so the game stays on `day` for the next 21 hours, and would be on the
// day before were the shift not applied.
export function ramadanQuery(day, shift = 6) {
  const now = new Date();
  // The wall clock read as UTC: plain calendar arithmetic from here on, as in the game.
  const wall = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours(), now.getMinutes(), now.getSeconds());
  const start = new Date(wall + (shift - 3 - 24 * (day - 1)) * 3600000);
  const month = start.toLocaleString('en-GB', { month: 'long', timeZone: 'UTC' });
  const time = start.toISOString().slice(11, 19);
  const text = `"${start.getUTCDate()} ${month} ${start.getUTCFullYear()} ${time}"`;
  // A player past the first start: the privacy question was answered "موافق".
  return `?arg=--set&arg=${encodeURIComponent(`ramadanHourShift=${shift}`)}` +
    `&arg=--set&arg=${encodeURIComponent(`ramadanStart=${text}`)}&arg=--consent&arg=accept`;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[s.length >> 1] : NaN;
};

// The browser decodes the PNG: its size, how many colours, pixels as light as text, the centre pixel.
export async function inspectShot(browser, file) {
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
}
