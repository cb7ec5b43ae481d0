// The sky's star field and its per-frame twinkle, as plain data and arithmetic.
import type { Random } from './random';

export interface SkyStar {
  /** Fraction of the window's width. */
  x: number;
  /** Fraction of the window's height. */
  y: number;
  r: number;
  opacity: number;
  /** Radians per animation frame. */
  twinkleSpeed: number;
  phase: number;
  type: 'dot' | 'sparkle';
}

export const DOT_COUNT = 180;
export const SPARKLE_COUNT = 12;

/** Distance of the moon's centre from the window's right edge, and from its top. */
export const MOON_RIGHT = 110;
export const MOON_TOP = 90;

export function createSkyStars(random: Random): SkyStar[] {
  const stars: SkyStar[] = [];
  for (let i = 0; i < DOT_COUNT; i++) {
    stars.push({
      x: random(),
      y: random(),
      r: 0.4 + 1.5 * random(),
      opacity: 0.3 + 0.5 * random(),
      twinkleSpeed: 0.004 + 0.015 * random(),
      phase: 2 * Math.PI * random(),
      type: 'dot',
    });
  }
  for (let i = 0; i < SPARKLE_COUNT; i++) {
    stars.push({
      x: random(),
      y: random(),
      r: 4 + 5 * random(),
      opacity: 0.4 + 0.4 * random(),
      twinkleSpeed: 0.003 + 0.012 * random(),
      phase: 2 * Math.PI * random(),
      type: 'sparkle',
    });
  }
  return stars;
}

/** The star's alpha in frame `frame`: its opacity scaled by a factor between 0.3 and 1. */
export function twinkleAlpha(star: SkyStar, frame: number): number {
  return star.opacity * (0.35 * Math.sin(frame * star.twinkleSpeed + star.phase) + 0.65);
}

export function moonCentre(width: number): { x: number; y: number } {
  return { x: width - MOON_RIGHT, y: MOON_TOP };
}
