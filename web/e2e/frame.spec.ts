// The frames around the pages: which pages get the navigation bar, the shared head, the
// footer's place, and the first paint already in each route's HTML.
import { expect, test } from '@playwright/test';

const TRACKER_ROUTES = [
  '/leetcode/tracker/',
  '/leetcode/tracker/questions/',
  '/leetcode/tracker/questions/detail/?id=1',
  '/leetcode/tracker/add/',
  '/leetcode/tracker/settings/',
];

const NAV = [
  ['⚡', 'Dashboard', '/leetcode/tracker/'],
  ['📋', 'Questions', '/leetcode/tracker/questions/'],
  ['➕', 'Add Questions', '/leetcode/tracker/add/'],
  ['\u2699\uFE0F', 'Settings', '/leetcode/tracker/settings/'],
];

test('every tracker page shows the same four entries, none marked, and the way back', async ({ page }) => {
  let firstLook: string | undefined;
  for (const route of TRACKER_ROUTES) {
    await page.goto(route);
    const entries = page.locator('nav.tracker-nav a.tracker-nav-entry');
    await expect(entries).toHaveCount(4);
    const seen = await entries.evaluateAll((links) =>
      links.map((a) => [a.children[0]?.textContent, a.children[1]?.textContent, a.getAttribute('href')]),
    );
    expect(seen, route).toEqual(NAV);
    const back = page.locator('nav.tracker-nav a.tracker-nav-back');
    await expect(back).toHaveText('← Back to showcase');
    await expect(back).toHaveAttribute('href', '/leetcode/');
    // No current-page state: the bar's markup is identical on every tracker page.
    const look = await page.locator('nav.tracker-nav').evaluate((nav) => nav.outerHTML);
    firstLook ??= look;
    expect(look, route).toBe(firstLook);
    await expect(page.locator('[aria-current]')).toHaveCount(0);
  }
});

for (const route of ['/leetcode/', '/tictactoe.html']) {
  test(`${route} has no navigation bar`, async ({ page }) => {
    await page.goto(route);
    await expect(page.locator('h1').first()).toBeVisible();
    await expect(page.locator('.tracker-nav')).toHaveCount(0);
    await expect(page.getByText('← Back to showcase')).toHaveCount(0);
  });
}

test('the tic-tac-toe page carries none of the frame', async ({ page }) => {
  await page.goto('/tictactoe.html');
  for (const selector of ['#cursor-spotlight', '.dot-grid', 'canvas', 'footer', 'link[rel="stylesheet"]']) {
    await expect(page.locator(selector), selector).toHaveCount(0);
  }
  await expect(page.locator('a.back')).toHaveAttribute('href', '/leetcode/');
});

for (const [bare, slashed] of [
  ['/leetcode/tracker', '/leetcode/tracker/'],
  ['/leetcode/tracker/settings', '/leetcode/tracker/settings/'],
  ['/leetcode', '/leetcode/'],
]) {
  test(`${bare} shows the same page as ${slashed}`, async ({ page, request }) => {
    const [a, b] = await Promise.all([request.get(bare), request.get(slashed)]);
    expect(a.status()).toBe(200);
    expect(await a.text()).toBe(await b.text());
    await page.goto(bare);
    const headingBare = await page.locator('main h1').first().textContent();
    await page.goto(slashed);
    expect(await page.locator('main h1').first().textContent()).toBe(headingBare);
  });
}

test('the first paint is in the HTML: frame, page body and footer without scripts', async ({ browser }) => {
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  for (const [route, heading] of [
    ['/leetcode/', 'Mirevo'],
    ['/leetcode/tracker/', 'Dashboard'],
    ['/leetcode/tracker/questions/', 'Questions'],
    ['/leetcode/tracker/add/', 'Add Questions'],
    ['/leetcode/tracker/settings/', 'Settings'],
  ]) {
    await page.goto(route);
    await expect(page.locator('main h1').first(), route).toHaveText(heading);
    await expect(page.locator('footer'), route).toContainText('© 2026');
    // The sky's canvas; the sparkles' and the trail's are made by the effects' script.
    await expect(page.locator('canvas'), route).toHaveCount(1);
    await expect(page.locator('.sky-canvas, .sky-sparkles, .trail-layer'), route).toHaveCount(3);
    await expect(page.locator('.tracker-nav'), route).toHaveCount(route === '/leetcode/' ? 0 : 1);
  }
  await context.close();
});

test('the document head is the same on every framed page', async ({ page }) => {
  let first: string | undefined;
  for (const route of ['/leetcode/', ...TRACKER_ROUTES]) {
    await page.goto(route);
    await expect(page).toHaveTitle(/^Mirevo \| .+/);
    const head = await page.evaluate(() => {
      const pick = (selector: string, attr: string) => document.querySelector(selector)?.getAttribute(attr);
      return {
        lang: document.documentElement.lang,
        title: document.title,
        charset: document.characterSet,
        viewport: pick('meta[name="viewport"]', 'content'),
        description: pick('meta[name="description"]', 'content'),
        manifest: pick('link[rel="manifest"]', 'href'),
        capable: pick('meta[name="mobile-web-app-capable"]', 'content'),
        appleTitle: pick('meta[name="apple-mobile-web-app-title"]', 'content'),
        statusBar: pick('meta[name="apple-mobile-web-app-status-bar-style"]', 'content'),
        icon: [pick('link[rel="icon"]', 'href'), pick('link[rel="icon"]', 'sizes'), pick('link[rel="icon"]', 'type')],
        sheets: document.querySelectorAll('link[rel="stylesheet"]').length,
        fonts: [...document.querySelectorAll('link[rel="preload"][as="font"]')].map((l) => l.getAttribute('href')),
      };
    });
    expect(head).toMatchObject({
      lang: 'en',
      charset: 'UTF-8',
      viewport: 'width=device-width, initial-scale=1',
      manifest: '/manifest.json',
      capable: 'yes',
      appleTitle: 'Mirevo',
      statusBar: 'black-translucent',
      sheets: 1,
    });
    expect(head.description).toBe(`Personal portfolio and blog by ${head.title.slice('Mirevo | '.length)}.`);
    expect(head.icon[0]).toMatch(/^\/favicon\.ico\?/);
    expect(head.icon.slice(1)).toEqual(['256x256', 'image/x-icon']);
    expect(head.fonts).toHaveLength(2);
    const serialised = JSON.stringify(head);
    first ??= serialised;
    expect(serialised, route).toBe(first);
  }
});

test('text is set in Geist, code in Geist Mono, from the WOFF2 files', async ({ page }) => {
  await page.goto('/leetcode/tracker/');
  const loaded = await page.evaluate(async () => {
    const probe = document.createElement('code');
    probe.textContent = '0123';
    document.body.append(probe);
    await document.fonts.ready;
    await Promise.all([document.fonts.load('16px Geist'), document.fonts.load('16px "Geist Mono"')]);
    const families = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/"/g, ''));
    return {
      families: [...new Set(families)].sort(),
      body: getComputedStyle(document.body).fontFamily,
      code: getComputedStyle(probe).fontFamily,
    };
  });
  expect(loaded.families).toEqual(['Geist', 'Geist Mono']);
  expect(loaded.body).toBe('Geist, "Geist Fallback"');
  expect(loaded.code).toBe('"Geist Mono", "Geist Mono Fallback"');
});

test('the footer touches the bottom edge on a short page and follows a long one', async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 2400 });
  await page.goto('/leetcode/tracker/add/');
  const short = await page.locator('footer').boundingBox();
  expect(Math.abs((short?.y ?? 0) + (short?.height ?? 0) - 2400)).toBeLessThan(1);

  await page.setViewportSize({ width: 1280, height: 600 });
  await page.goto('/leetcode/');
  const { footerBottom, documentHeight } = await page.evaluate(() => ({
    footerBottom: document.querySelector('footer')!.getBoundingClientRect().bottom + window.scrollY,
    documentHeight: document.documentElement.scrollHeight,
  }));
  expect(documentHeight).toBeGreaterThan(600);
  expect(Math.abs(footerBottom - documentHeight)).toBeLessThan(1);
});

test('the footer reads 2026 whatever the date, with the owner and both links', async ({ page }) => {
  await page.clock.setFixedTime(new Date('2031-07-04T12:00:00Z'));
  await page.goto('/leetcode/tracker/');
  const footer = page.locator('footer');
  await expect(footer).toContainText(/^© 2026 \S/);
  await expect(footer.locator('.grad-text')).not.toBeEmpty();
  const github = footer.getByRole('link', { name: 'GitHub' });
  await expect(github).toHaveAttribute('target', '_blank');
  await expect(github).toHaveAttribute('rel', 'noopener noreferrer');
  await expect(footer.getByRole('link', { name: 'Email' })).toHaveAttribute('href', /^mailto:/);
});

for (const width of [320, 375, 768]) {
  test(`the navigation bar stays one row at ${width} px`, async ({ page }) => {
    await page.setViewportSize({ width, height: 800 });
    await page.goto('/leetcode/tracker/');
    const boxes = await page.locator('.tracker-nav > a').evaluateAll((links) =>
      links.map((a) => {
        const box = a.getBoundingClientRect();
        return { middle: Math.round(box.top + box.height / 2), left: box.left };
      }),
    );
    expect(boxes).toHaveLength(5);
    expect(new Set(boxes.map((box) => box.middle)).size).toBe(1);
    const lefts = boxes.map((box) => box.left);
    expect(lefts).toEqual([...lefts].sort((a, b) => a - b));
    // The bar scrolls sideways inside itself; the page never gets wider than the window.
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(width);
  });
}

test('switching the system to dark changes nothing', async ({ page }) => {
  await page.goto('/leetcode/');
  const look = () =>
    page.evaluate(() => {
      const body = getComputedStyle(document.body);
      const glass = getComputedStyle(document.querySelector('.glass')!);
      return [body.backgroundColor, body.color, glass.backgroundColor, glass.borderColor];
    });
  await page.emulateMedia({ colorScheme: 'light' });
  const light = await look();
  await page.emulateMedia({ colorScheme: 'dark' });
  expect(await look()).toEqual(light);
  expect(light[0]).toBe('rgb(13, 13, 26)');
});
