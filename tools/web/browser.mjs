// What the browser tests share: Debian's Chromium as a phone, and a look at a screenshot.

// 390 × 844 CSS pixels at 3× with touch. Failures of the page land in `failures`, its console in `log`.
export async function launchPhone(puppeteer, failures) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no sandbox; WebGL comes from SwiftShader without a GPU.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
  });
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  return { browser, page, log };
}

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
