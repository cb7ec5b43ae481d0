// What the effects cost while nothing happens: animation-frame requests counted by an init
// script, with the page's clock under the test's control.
import { expect, test, type Page } from '@playwright/test';
import { countFrameRequests, frameRequests, setFocused, setHidden } from './fixtures/frameCounter';
import { openRoute } from './fixtures/openRoute';
import { seedStorage } from './fixtures/seedStorage';

const DASHBOARD = '/leetcode/tracker/';

/** Opens `path` with a paused clock and the frame counter; answers the count after load. */
async function open(page: Page, path = DASHBOARD, refreshHz?: number): Promise<void> {
  await page.setViewportSize({ width: 1000, height: 800 });
  // Paused before the page loads, so every page's sky starts at the same instant.
  await page.clock.install();
  await page.clock.pauseAt(new Date(Date.now() + 1000));
  await countFrameRequests(page, { refreshHz });
  await openRoute(page, path);
  // The frame's effects start after the first render, which waits for the clock.
  await page.clock.runFor(200);
  await expect(page.locator('.sky-canvas')).toHaveJSProperty('width', 1000);
}

/** Frame requests made while the clock runs for `ms`. */
async function requestsDuring(page: Page, ms: number): Promise<number> {
  const before = await frameRequests(page);
  await page.clock.runFor(ms);
  return (await frameRequests(page)) - before;
}

/** A choice as Settings leaves it: in the settings record and in the first paint's copy. */
const seedChoice = (page: Page, choice: Record<string, string>) =>
  seedStorage(page, { 'lc-settings': { geminiApiKey: '', ...choice }, 'mirevo-look': choice });

/** A fingerprint of the sky's pixels: its canvas and its sparkles' small ones, where they sit. */
const skyPicture = (page: Page) =>
  page.evaluate(() => {
    let hash = 2166136261;
    const sizes: string[] = [];
    for (const canvas of document.querySelectorAll<HTMLCanvasElement>('.sky-canvas, .sky-sparkle')) {
      const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
      sizes.push(`${canvas.width}x${canvas.height}${canvas.style.left},${canvas.style.top}`);
    }
    return `${sizes.join(' ')}:${hash >>> 0}`;
  });

test('idle, only the sky asks for frames, at most ten a second; a moving pointer asks until its sparkles are gone', async ({ page }) => {
  await open(page);
  const idle = await requestsDuring(page, 3000);
  // One frame per 100 ms redraw slot.
  expect(idle).toBeGreaterThanOrEqual(28);
  expect(idle).toBeLessThanOrEqual(31);

  await page.mouse.move(300, 400);
  await page.mouse.move(310, 410);
  // Sparkles live at most 56 steps of 1/60 s, 59 frames of 16 ms; after that only the sky is left.
  const moving = await requestsDuring(page, 1000);
  expect(moving).toBeGreaterThan(40);
  // The trail's canvas goes with its last sparkle.
  await expect(page.locator('.trail-canvas')).toHaveCount(0);
  expect(await requestsDuring(page, 2000)).toBeLessThanOrEqual(21);
});

test('idle, the window-sized sky canvas is drawn once; only the sparkles, each in its own small canvas, twinkle', async ({ page }) => {
  await open(page);
  const still = () =>
    page.evaluate(() => (document.querySelector('.sky-canvas') as HTMLCanvasElement).toDataURL());
  const sparkles = () =>
    page.evaluate(() => [...document.querySelectorAll<HTMLCanvasElement>('.sky-sparkle')].map((c) => c.toDataURL()));
  const [stillBefore, sparklesBefore] = [await still(), await sparkles()];
  expect(sparklesBefore).toHaveLength(12);
  const sizes = await page.evaluate(() => [...document.querySelectorAll<HTMLCanvasElement>('.sky-sparkle')].map((c) => Math.max(c.width, c.height)));
  expect(Math.max(...sizes)).toBeLessThanOrEqual(21);
  await page.clock.runFor(3000);
  expect(await still()).toBe(stillBefore);
  expect(await sparkles()).not.toEqual(sparklesBefore);
});

test('a hidden or unfocused window asks for no frame, keeps the last sky and picks up on return', async ({ page }) => {
  await open(page);
  await page.clock.runFor(500);
  for (const leave of [() => setHidden(page, true), () => setFocused(page, false)]) {
    // A trail thrown just before goes with the window, canvases and all.
    await page.mouse.move(400, 300);
    await page.clock.runFor(16);
    await expect(page.locator('.trail-canvas')).not.toHaveCount(0);
    await leave();
    await expect(page.locator('.trail-canvas')).toHaveCount(0);
    const picture = await skyPicture(page);
    expect(await requestsDuring(page, 3000)).toBe(0);
    await page.mouse.move(200, 200);
    await page.mouse.move(250, 260);
    expect(await requestsDuring(page, 1000)).toBe(0);
    await expect(page.locator('.trail-canvas')).toHaveCount(0);
    expect(await skyPicture(page)).toBe(picture);
    await setHidden(page, false);
    await setFocused(page, true);
    expect(await requestsDuring(page, 1000)).toBeGreaterThanOrEqual(9);
    expect(await skyPicture(page)).not.toBe(picture);
    await page.clock.runFor(1000); // the sparkles thrown on return die out
  }
});

test('the twinkle follows the clock: after the same time a 120 Hz display shows what a 60 Hz one does', async ({ browser }) => {
  test.setTimeout(120_000); // three pages, each loaded afresh
  const pictureAfter = async (refreshHz: number, ms: number) => {
    const page = await browser.newPage();
    // The same stars in every page.
    await page.addInitScript(() => {
      let seed = 7;
      Math.random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
    });
    await open(page, DASHBOARD, refreshHz);
    await page.clock.runFor(ms);
    const picture = await skyPicture(page);
    await page.close();
    return picture;
  };
  const at60 = await pictureAfter(60, 2550);
  expect(await pictureAfter(120, 2550)).toBe(at60);
  // The picture does change with time, so the comparison above could fail.
  expect(await pictureAfter(60, 4550)).not.toBe(at60);
});

for (const [name, setUp] of [
  ['the system asks for reduced motion', (page: Page) => page.emulateMedia({ reducedMotion: 'reduce' })],
  ['the user chose "Reduced"', (page: Page) => seedChoice(page, { motion: 'reduced' })],
] as const) {
  test(`${name}: the sky is drawn once and stays still, no trail, spotlight and glow stay put`, async ({ page }) => {
    await setUp(page);
    await open(page, '/leetcode/');
    const picture = await skyPicture(page);
    expect(await requestsDuring(page, 3000)).toBe(0);
    expect(await skyPicture(page)).toBe(picture);
    const panel = page.locator('.glass').first();
    const box = (await panel.boundingBox())!;
    await page.mouse.move(box.x + 20, box.y + 10);
    await page.mouse.move(box.x + 40, box.y + 20);
    expect(await requestsDuring(page, 1000)).toBe(0);
    await expect(page.locator('.trail-canvas')).toHaveCount(0);
    expect(await panel.evaluate((el) => el.style.getPropertyValue('--mouse-x'))).toBe('');
    const spot = await page.locator('#cursor-spotlight').boundingBox();
    expect({ x: spot!.x + 80, y: spot!.y + 80 }).toEqual({ x: 500, y: 400 });
    // Pulses and transitions are cut.
    const cut = await page.evaluate(() => {
      const probe = document.createElement('p');
      probe.className = 'busy-pulse btn-grad';
      document.body.append(probe);
      const style = getComputedStyle(probe);
      return [style.animationName, style.transitionDuration];
    });
    expect(cut[0]).toBe('none');
    expect(cut[1].split(', ').every((d) => d === '0s')).toBe(true);
  });
}

test('"Full" chosen by the user overrides the system asking for reduced motion', async ({ page }) => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await seedChoice(page, { motion: 'full' });
  await open(page);
  expect(await requestsDuring(page, 1000)).toBeGreaterThanOrEqual(9);
});

test('the system turning reduced motion on stops the sky in a page already open', async ({ page }) => {
  await open(page);
  expect(await requestsDuring(page, 1000)).toBeGreaterThanOrEqual(9);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await expect(page.locator('html')).toHaveAttribute('data-motion', 'reduced');
  expect(await requestsDuring(page, 2000)).toBe(0);
});

test('Settings "Motion": choosing "Reduced" stills the page at once, is kept in the settings record and holds from the first paint of the next route', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: 'AIza-kept' } });
  await open(page, '/leetcode/tracker/settings/');
  const group = page.getByRole('radiogroup', { name: 'Motion' });
  await expect(group.getByRole('radio', { name: 'Full' })).toHaveAttribute('aria-checked', 'true');
  await expect(page.getByText('Following your system setting until you choose.')).toBeVisible();
  await group.getByRole('radio', { name: 'Reduced' }).click();
  await expect(group.getByRole('radio', { name: 'Reduced' })).toHaveAttribute('aria-checked', 'true');
  await expect(page.locator('html')).toHaveAttribute('data-motion', 'reduced');
  expect(await requestsDuring(page, 2000)).toBe(0);
  await expect
    .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('lc-settings') ?? 'null')))
    .toEqual({ geminiApiKey: 'AIza-kept', motion: 'reduced' });
  // A fresh load: the root carries the choice before any script of the page has run.
  const first = await page.evaluate(async () => {
    const html = await (await fetch('/leetcode/tracker/')).text();
    return html.indexOf('mirevo-look') < html.indexOf('<body');
  });
  expect(first).toBe(true);
  await page.goto('/leetcode/tracker/questions/');
  await expect(page.locator('html')).toHaveAttribute('data-motion', 'reduced');
});
