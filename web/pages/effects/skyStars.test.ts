import { describe, expect, test } from 'vitest';
import { createSkyStars, DOT_COUNT, moonCentre, msToNextSlot, PAINTED_SKY_REDRAW_MS, SPARKLE_COUNT, twinkleAlpha, twinkleFrameAt } from './skyStars';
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
    // the painted mode's 250 ms slots
    [0, 0, 250],
    [249, 0, 1],
    [250, 15, 250],
    [1100, 60, 150],
  ])('in 250 ms slots, after %f ms the twinkle is at frame %f; the next slot is %f ms away', (elapsed, frame, next) => {
    expect(twinkleFrameAt(elapsed, PAINTED_SKY_REDRAW_MS)).toBeCloseTo(frame, 9);
    expect(msToNextSlot(elapsed, PAINTED_SKY_REDRAW_MS)).toBeCloseTo(next, 9);
  });

  test('the moon stays 110 px from the right edge, 90 px down', () => {
    expect(moonCentre(1000)).toEqual({ x: 890, y: 90 });
    expect(moonCentre(375)).toEqual({ x: 265, y: 90 });
  });
});
