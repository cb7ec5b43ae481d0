import { describe, expect, test } from 'vitest';
import { createSkyStars, DOT_COUNT, frameGroup, moonCentre, msToNextSlot, PAINTED_SKY_REDRAW_MS, SPARKLE_COUNT, starBox, twinkleAlpha, twinkleFrameAt } from './skyStars';
import { sequence } from './sequence';

describe('sky stars', () => {
  test('180 dots come first, then 12 sparkles', () => {
    const stars = createSkyStars(Math.random);
    expect(stars).toHaveLength(DOT_COUNT + SPARKLE_COUNT);
    expect(DOT_COUNT).toBe(180);
    expect(SPARKLE_COUNT).toBe(12);
    expect(stars.slice(0, 180).every((s) => s.type === 'dot')).toBe(true);
    expect(stars.slice(180).every((s) => s.type === 'sparkle')).toBe(true);
  });

  test.each([
    { u: 0, dot: { r: 0.4, opacity: 0.3, twinkleSpeed: 0.004, phase: 0 }, sparkle: { r: 4, opacity: 0.4, twinkleSpeed: 0.003, phase: 0 } },
    {
      u: 0.5,
      dot: { r: 1.15, opacity: 0.55, twinkleSpeed: 0.0115, phase: Math.PI },
      sparkle: { r: 6.5, opacity: 0.6, twinkleSpeed: 0.009, phase: Math.PI },
    },
  ])('fields scale the random draw as given (u = $u)', ({ u, dot, sparkle }) => {
    const stars = createSkyStars(sequence([u]));
    const [firstDot, lastSparkle] = [stars[0], stars[stars.length - 1]];
    expect(firstDot).toMatchObject({ x: u, y: u, type: 'dot' });
    expect(lastSparkle).toMatchObject({ x: u, y: u, type: 'sparkle' });
    for (const [key, value] of Object.entries(dot)) expect(firstDot[key as keyof typeof dot]).toBeCloseTo(value, 12);
    for (const [key, value] of Object.entries(sparkle)) {
      expect(lastSparkle[key as keyof typeof sparkle]).toBeCloseTo(value, 12);
    }
  });

  test('twinkle keeps alpha between 0.3 and 1 times the opacity, advancing by frames', () => {
    const star = { x: 0, y: 0, r: 1, opacity: 0.8, twinkleSpeed: 0.01, phase: 0, type: 'dot' as const };
    expect(twinkleAlpha(star, 0)).toBeCloseTo(0.8 * 0.65, 12);
    const peak = Math.PI / 2 / 0.01;
    expect(twinkleAlpha(star, peak)).toBeCloseTo(0.8, 12);
    expect(twinkleAlpha(star, 3 * peak)).toBeCloseTo(0.8 * 0.3, 12);
  });

  test.each([
    // elapsed ms, twinkle frame (60 a second, stepped to 100 ms slots), ms to the next slot
    [0, 0, 100],
    [99.9, 0, 0.1],
    [100, 6, 100],
    [1000, 60, 100],
    [1049, 60, 51],
    [-5, 0, 100],
  ])('after %f ms the twinkle is at frame %f; the next redraw slot is %f ms away', (elapsed, frame, next) => {
    expect(twinkleFrameAt(elapsed)).toBeCloseTo(frame, 9);
    expect(msToNextSlot(elapsed)).toBeCloseTo(next, 9);
  });

  test.each([
    // the painted mode's 333 ms slots
    [0, 0, 333],
    [332, 0, 1],
    [333, 19.98, 333],
    [1100, 59.94, 232],
  ])('in 333 ms slots, after %f ms the twinkle is at frame %f; the next slot is %f ms away', (elapsed, frame, next) => {
    expect(twinkleFrameAt(elapsed, PAINTED_SKY_REDRAW_MS)).toBeCloseTo(frame, 9);
    expect(msToNextSlot(elapsed, PAINTED_SKY_REDRAW_MS)).toBeCloseTo(next, 9);
  });

  test('the moon stays 110 px from the right edge, 90 px down', () => {
    expect(moonCentre(1000)).toEqual({ x: 890, y: 90 });
    expect(moonCentre(375)).toEqual({ x: 265, y: 90 });
  });

  test.each([
    // centre, radius, box: a pixel of antialiasing around the star, on whole pixels
    [10, 20, 4, { x: 5, y: 15, width: 10, height: 10 }],
    [10.5, 20.25, 4.2, { x: 5, y: 15, width: 11, height: 11 }],
    [0, 0, 9, { x: -10, y: -10, width: 20, height: 20 }],
  ])('a star at (%f, %f) of radius %f covers %o', (x, y, r, box) => {
    expect(starBox(x, y, r)).toEqual(box);
  });

  const box = (y: number, height = 10) => ({ x: 0, y, width: 10, height });
  /** Whether two boxes of a group share a pixel row or sit closer than two pixels. */
  const crowded = (boxes: ReturnType<typeof box>[], group: number[]) =>
    group.some((a) => group.some((b) => a !== b && boxes[a]!.y <= boxes[b]!.y && boxes[b]!.y < boxes[a]!.y + boxes[a]!.height + 2));

  test.each([
    ['apart, all in order', [box(0), box(20), box(40)], [0, 1, 2], [0, 1, 2]],
    ['rows shared, the first wanted kept', [box(0), box(5), box(12), box(30)], [1, 0, 2, 3], [1, 3]],
    ['closer than two pixels, left out', [box(0), box(11), box(12)], [0, 1, 2], [0, 2]],
    ['nine in a column, eight at most', Array.from({ length: 9 }, (_, i) => box(i * 20)), [8, 7, 6, 5, 4, 3, 2, 1, 0], [8, 7, 6, 5, 4, 3, 2, 1]],
    ['none wanted, none drawn', [box(0)], [], []],
  ])('boxes %s', (_, boxes, order, chosen) => {
    expect(frameGroup(boxes, order)).toEqual(chosen);
  });

  test('from a random sky, the frame takes sparkles in the order wanted, none crowded, at most eight', () => {
    for (let seed = 1; seed <= 20; seed++) {
      let state = seed;
      const random = () => ((state = (state * 16807) % 2147483647) - 1) / 2147483646;
      const boxes = createSkyStars(random)
        .filter((s) => s.type === 'sparkle')
        .map((s) => starBox(s.x * 1280, s.y * 800, s.r));
      const order = boxes.map((_, i) => i).reverse();
      const chosen = frameGroup(boxes, order);
      expect(chosen[0]).toBe(order[0]);
      expect(chosen.length).toBeLessThanOrEqual(8);
      expect(chosen.length).toBeGreaterThan(0);
      expect(crowded(boxes, chosen)).toBe(false);
      // Each one left out shares rows with one taken before it, or the frame is full.
      for (const i of order.filter((i) => !chosen.includes(i))) {
        const before = chosen.filter((j) => order.indexOf(j) < order.indexOf(i));
        expect(before.length === 8 || crowded(boxes, [...before, i])).toBe(true);
      }
    }
  });
});
