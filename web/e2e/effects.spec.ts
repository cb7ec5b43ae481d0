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

/** Painted (non-transparent) pixels of the trail, whose strips stack down the window, optionally inside a box of the window. */
function trailPixels(page: Page, box?: { x: number; y: number; w: number; h: number }): Promise<number> {
  return page.evaluate((box) => {
    let count = 0;
    for (const canvas of document.querySelectorAll<HTMLCanvasElement>('.trail-canvas')) {
      const top = canvas.offsetTop;
      const area = box ?? { x: 0, y: 0, w: window.innerWidth, h: window.innerHeight };
      const y = Math.max(area.y, top);
      const bottom = Math.min(area.y + area.h, top + canvas.height);
      if (bottom <= y) continue;
      const data = canvas.getContext('2d')!.getImageData(area.x, y - top, area.w, bottom - y).data;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 0) count++;
    }
    return count;
  }, box);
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

// A sparkle's life is 1 / 0.043 to 1 / 0.018 steps of 1/60 s: 23 to 56 steps, 388 to 926 ms, and
// it goes at the frame after. The test clock's frames are 16 ms apart, 0.96 of a step.
test('a mouse move makes the trail canvases and throws sparkles; within a second they and the canvases are gone; the spotlight follows', async ({ page }) => {
  await openPaused(page, '/leetcode/tracker/');
  await page.mouse.move(300, 500);
  await page.clock.runFor(FRAME_MS);
  expect(await spotlightCentre(page)).toEqual({ x: 300, y: 500 });
  // Full-width strips of 160 px down the 800 px window.
  await expect(page.locator('.trail-canvas')).toHaveCount(5);
  expect(await trailPixels(page, { x: 250, y: 450, w: 100, h: 100 })).toBeGreaterThan(20);
  await page.clock.runFor(15 * FRAME_MS);
  await expect(page.locator('.trail-canvas')).toHaveCount(5);
  await page.clock.runFor(45 * FRAME_MS);
  await expect(page.locator('.trail-canvas')).toHaveCount(0);
  // A move after that makes a new one.
  await page.mouse.move(320, 510);
  await page.clock.runFor(FRAME_MS);
  expect(await trailPixels(page, { x: 270, y: 460, w: 100, h: 100 })).toBeGreaterThan(20);
});

test('the moon keeps 110 px from the right edge; the sky canvas and the trail strips follow the window size', async ({ page }) => {
  await openPaused(page, '/leetcode/tracker/', 1000, 800);
  // The sky's size, the trail's widths and the rows its strips cover, top to bottom, and the window's.
  const sizes = () =>
    page.evaluate(() => {
      const sky = document.querySelector('.sky-canvas') as HTMLCanvasElement;
      const strips = [...document.querySelectorAll<HTMLCanvasElement>('.trail-canvas')];
      const rows = strips.map((c) => `${c.offsetTop}+${c.height}`).join(' ');
      return [[sky.width, sky.height], [...new Set(strips.map((c) => c.width))], rows, [window.innerWidth, window.innerHeight]];
    });
  expect(await sizes()).toEqual([[1000, 800], [], '', [1000, 800]]);
  // The trail's strips, made by a move, live long enough to see the resize.
  await page.mouse.move(300, 500);
  await page.clock.runFor(FRAME_MS);
  expect(await sizes()).toEqual([[1000, 800], [1000], '0+160 160+160 320+160 480+160 640+160', [1000, 800]]);
  // The crescent is lit on its left; the halo fades out to 108 px around (W - 110, 90).
  const lit = await pixel(page, 860, 90);
  expect(lit[0]).toBeGreaterThan(240);
  expect(lit[3]).toBe(255);
  const halo = await pixel(page, 890, 150);
  expect(halo[3]).toBeGreaterThan(15);
  expect(halo[3]).toBeLessThan(60);

  await page.setViewportSize({ width: 700, height: 600 });
  // The resize event comes with the browser's next rendering step; then one frame redraws.
  await expect.poll(sizes).toEqual([[700, 600], [700], '0+160 160+160 320+160 480+120', [700, 600]]);
  await page.clock.runFor(FRAME_MS);
  expect((await pixel(page, 560, 90))[3]).toBe(255);
});

test('glass panels learn where the pointer is, and keep it while the page scrolls', async ({ page }) => {
  await openPaused(page, '/leetcode/', 1280, 700);
  const panel = page.locator('.glass').first();
  const defaults = await panel.evaluate((el) => getComputedStyle(el).getPropertyValue('--mouse-x').trim());
  expect(defaults).toBe('50%');
  // The glow layer, a 400 px box centred on its offsets by its margins, sits at the panel's
  // values, though they are kept from inheriting.
  const glowCentre = () =>
    panel.evaluate((el) => {
      const style = getComputedStyle(el, '::after');
      return [parseFloat(style.left), parseFloat(style.top)];
    });
  const size = await panel.evaluate((el) => [el.clientWidth, el.clientHeight]);
  // Centred, to within the rounding of the panel's size to whole pixels.
  const [x0, y0] = await glowCentre();
  expect(Math.abs(x0 - size[0] / 2)).toBeLessThanOrEqual(0.5);
  expect(Math.abs(y0 - size[1] / 2)).toBeLessThanOrEqual(0.5);
  const box = (await panel.boundingBox())!;
  const [x, y] = [Math.round(box.x) + 30, Math.round(box.y) + 12];
  await page.mouse.move(x, y);
  const glow = () =>
    panel.evaluate((el) => [el.style.getPropertyValue('--mouse-x'), el.style.getPropertyValue('--mouse-y')]);
  // Aimed once per frame, not per mouse event, at the panel's box in that frame: the hover
  // lifts this panel by up to 2 px, and the frame may see it anywhere on the way.
  await page.clock.runFor(FRAME_MS);
  const expected = await glow();
  expect(expected[0]).toBe(`${x - box.x}px`);
  const lift = parseFloat(expected[1]!) - (y - box.y);
  expect(lift).toBeGreaterThanOrEqual(-0.01);
  expect(lift).toBeLessThanOrEqual(2.01);
  // Only the panels under the pointer are aimed; the others keep their centre and need no repaint.
  const aimedElsewhere = await page.evaluate(
    () => [...document.querySelectorAll<HTMLElement>('.glass')].slice(1).filter((el) => el.style.getPropertyValue('--mouse-x') !== '' && !el.matches(':hover')).length,
  );
  expect(aimedElsewhere).toBe(0);
  const [cx, cy] = await glowCentre();
  expect(cx).toBeCloseTo(x - box.x, 2);
  expect(cy).toBeCloseTo(parseFloat(expected[1]!), 2);
  await page.evaluate(() => window.scrollBy(0, 200));
  await page.clock.runFor(5 * FRAME_MS);
  expect(await glow()).toEqual(expected);
});
