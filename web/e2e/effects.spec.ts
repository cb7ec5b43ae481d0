// The sky and the pointer effect in a real browser, with the page's clock under the test's
// control so that frames can be counted.
import { expect, test, type Page } from '@playwright/test';

const START = new Date('2026-03-02T09:00:00');
const FRAME_MS = 16;

async function openPaused(page: Page, path: string, width = 1000, height = 800): Promise<void> {
  await page.setViewportSize({ width, height });
  await page.clock.install({ time: START });
  await page.goto(path);
  await expect(page.locator('main h1').first()).toBeVisible();
  // Pause just ahead of the page's own clock; loading may take a while on a busy machine.
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(new Date(now + 2000));
}

/** Painted (non-transparent) pixels of a canvas, optionally inside a box. */
function paintedPixels(page: Page, selector: string, box?: { x: number; y: number; w: number; h: number }): Promise<number> {
  return page.evaluate(
    ({ selector, box }) => {
      const canvas = document.querySelector(selector) as HTMLCanvasElement;
      const area = box ?? { x: 0, y: 0, w: canvas.width, h: canvas.height };
      const data = canvas.getContext('2d')!.getImageData(area.x, area.y, area.w, area.h).data;
      let count = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 0) count++;
      return count;
    },
    { selector, box },
  );
}

function pixel(page: Page, x: number, y: number): Promise<number[]> {
  return page.evaluate(
    ({ x, y }) => [...(document.querySelector('.sky-canvas') as HTMLCanvasElement).getContext('2d')!.getImageData(x, y, 1, 1).data],
    { x, y },
  );
}

function spotlightCentre(page: Page): Promise<{ x: number; y: number }> {
  return page.locator('#cursor-spotlight').evaluate((el) => {
    const box = el.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
}

test('without a mouse move there is no trail canvas and the spotlight stays centred', async ({ page }) => {
  await openPaused(page, '/leetcode/tracker/');
  await page.clock.runFor(30 * FRAME_MS);
  await expect(page.locator('.trail-canvas')).toHaveCount(0);
  expect(await spotlightCentre(page)).toEqual({ x: 500, y: 400 });
});

test('a mouse move makes the trail canvas and throws sparkles; within 56 frames they and the canvas are gone; the spotlight follows', async ({ page }) => {
  await openPaused(page, '/leetcode/tracker/');
  await page.mouse.move(300, 500);
  await page.clock.runFor(FRAME_MS);
  expect(await spotlightCentre(page)).toEqual({ x: 300, y: 500 });
  await expect(page.locator('.trail-canvas')).toHaveCount(1);
  expect(await paintedPixels(page, '.trail-canvas', { x: 250, y: 450, w: 100, h: 100 })).toBeGreaterThan(20);
  await page.clock.runFor(30 * FRAME_MS);
  await expect(page.locator('.trail-canvas')).toHaveCount(1);
  await page.clock.runFor(27 * FRAME_MS);
  await expect(page.locator('.trail-canvas')).toHaveCount(0);
  // A move after that makes a new one.
  await page.mouse.move(320, 510);
  await page.clock.runFor(FRAME_MS);
  expect(await paintedPixels(page, '.trail-canvas', { x: 270, y: 460, w: 100, h: 100 })).toBeGreaterThan(20);
});

test('the moon keeps 110 px from the right edge; the sky and the trail canvases follow the window size', async ({ page }) => {
  await openPaused(page, '/leetcode/tracker/', 1000, 800);
  const sizes = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('.sky-canvas, .trail-canvas')].map((c) => [
        (c as HTMLCanvasElement).width,
        (c as HTMLCanvasElement).height,
        window.innerWidth,
        window.innerHeight,
      ]),
    );
  expect(await sizes()).toEqual([[1000, 800, 1000, 800]]);
  // The trail's canvas, made by a move, lives long enough to see the resize.
  await page.mouse.move(300, 500);
  await page.clock.runFor(FRAME_MS);
  expect(await sizes()).toEqual([
    [1000, 800, 1000, 800],
    [1000, 800, 1000, 800],
  ]);
  // The crescent is lit on its left; the halo fades out to 108 px around (W - 110, 90).
  const lit = await pixel(page, 860, 90);
  expect(lit[0]).toBeGreaterThan(240);
  expect(lit[3]).toBe(255);
  const halo = await pixel(page, 890, 150);
  expect(halo[3]).toBeGreaterThan(15);
  expect(halo[3]).toBeLessThan(60);

  await page.setViewportSize({ width: 700, height: 600 });
  // The resize event comes with the browser's next rendering step; then one frame redraws.
  await expect
    .poll(sizes)
    .toEqual([
      [700, 600, 700, 600],
      [700, 600, 700, 600],
    ]);
  await page.clock.runFor(FRAME_MS);
  expect((await pixel(page, 560, 90))[3]).toBe(255);
});

test('glass panels learn where the pointer is, and keep it while the page scrolls', async ({ page }) => {
  await openPaused(page, '/leetcode/', 1280, 700);
  const panel = page.locator('.glass').first();
  const defaults = await panel.evaluate((el) => getComputedStyle(el).getPropertyValue('--mouse-x').trim());
  expect(defaults).toBe('50%');
  // The glow layer draws at the panel's values, though they are kept from inheriting.
  const glowLayer = () => panel.evaluate((el) => getComputedStyle(el, '::after').backgroundImage);
  // Centred, which the browser writes without a position.
  expect(await glowLayer()).toMatch(/^radial-gradient\(200px(?: at 50% 50%)?, /);
  const box = (await panel.boundingBox())!;
  const [x, y] = [Math.round(box.x) + 30, Math.round(box.y) + 12];
  await page.mouse.move(x, y);
  const glow = () =>
    panel.evaluate((el) => [el.style.getPropertyValue('--mouse-x'), el.style.getPropertyValue('--mouse-y')]);
  // Aimed once per frame, not per mouse event.
  await page.clock.runFor(FRAME_MS);
  const expected = [`${x - box.x}px`, `${y - box.y}px`];
  expect(await glow()).toEqual(expected);
  // Only the panels under the pointer are aimed; the others keep their centre and need no repaint.
  const aimedElsewhere = await page.evaluate(
    () => [...document.querySelectorAll<HTMLElement>('.glass')].slice(1).filter((el) => el.style.getPropertyValue('--mouse-x') !== '' && !el.matches(':hover')).length,
  );
  expect(aimedElsewhere).toBe(0);
  const at = /^radial-gradient\(200px at ([\d.]+)px ([\d.]+)px, /.exec(await glowLayer());
  expect(at).not.toBeNull();
  expect(Number(at![1])).toBeCloseTo(x - box.x, 2);
  expect(Number(at![2])).toBeCloseTo(y - box.y, 2);
  await page.evaluate(() => window.scrollBy(0, 200));
  await page.clock.runFor(5 * FRAME_MS);
  expect(await glow()).toEqual(expected);
});
