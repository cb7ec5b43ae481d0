// The sky's star field and its twinkle over time, as plain data and arithmetic.
import type { Random } from './random';

interface SkyStar {
  /** Fraction of the window's width. */
  x: number;
  /** Fraction of the window's height. */
  y: number;
  r: number;
  opacity: number;
  /** Radians per frame at 60 frames a second. */
  twinkleSpeed: number;
  phase: number;
  type: 'dot' | 'sparkle';
}

export const DOT_COUNT = 180;
export const SPARKLE_COUNT = 12;

/** Distance of the moon's centre from the window's right edge, and from its top. */
const MOON_RIGHT = 110;
const MOON_TOP = 90;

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

/** The twinkle's pace: `twinkleSpeed` is per frame of a 60 frames-a-second display. */
const TWINKLE_FRAMES_PER_SECOND = 60;
/** The sky redraws at most this often; a twinkle step finer than this is not seen. */
export const SKY_REDRAW_MS = 100;
/**
 * Painted without compositing, every step costs a round of the engine's frames in both
 * processes besides repainting the stars that changed (about 6 ms of CPU here, half of it
 * however few stars change), so the sky steps three times a second there. The twinkle is slow (one
 * cycle takes 5 to 26 s), so a star's brightness moves by at most a few hundredths a step.
 */
export const PAINTED_SKY_REDRAW_MS = 333;

/**
 * The twinkle frame to draw `elapsedMs` after the sky started. It follows the clock, not the
 * display's refresh rate, and steps once per redraw slot of `slotMs`, so every display that
 * draws in the same slot shows the same picture.
 */
export function twinkleFrameAt(elapsedMs: number, slotMs = SKY_REDRAW_MS): number {
  const slot = Math.floor(Math.max(0, elapsedMs) / slotMs) * slotMs;
  return (slot * TWINKLE_FRAMES_PER_SECOND) / 1000;
}

/** Milliseconds from `elapsedMs` to the start of the next redraw slot of `slotMs`. */
export function msToNextSlot(elapsedMs: number, slotMs = SKY_REDRAW_MS): number {
  return slotMs - (Math.max(0, elapsedMs) % slotMs);
}

/** The star's alpha at twinkle frame `frame`: its opacity scaled by a factor between 0.3 and 1. */
export function twinkleAlpha(star: SkyStar, frame: number): number {
  return star.opacity * (0.35 * Math.sin(frame * star.twinkleSpeed + star.phase) + 0.65);
}

export interface PixelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Whole pixels covering a star of radius `r` centred at (`x`, `y`), antialiasing included. */
export function starBox(x: number, y: number, r: number): PixelBox {
  const left = Math.floor(x - r - 1);
  const top = Math.floor(y - r - 1);
  return { x: left, y: top, width: Math.ceil(x + r + 1) - left, height: Math.ceil(y + r + 1) - top };
}

/**
 * The most boxes redrawn in one frame. Painted without compositing, the engine repaints the
 * rectangles a frame made dirty one by one only while there are at most ten of them after
 * cutting them into horizontal bands; past that it repaints the box around them all, which
 * for stars across the sky is the whole window.
 */
export const BOXES_PER_FRAME = 8;

/**
 * The boxes to redraw in one frame, taken from `order` (indices of `boxes`, the most wanted
 * first): no two share a pixel row (two pixels apart at least), so each stays one rectangle of
 * its own, and no more than `limit`. The others wait for a later frame.
 */
export function frameGroup(boxes: readonly PixelBox[], order: readonly number[], limit = BOXES_PER_FRAME): number[] {
  const chosen: number[] = [];
  for (const i of order) {
    if (chosen.length >= limit) break;
    const box = boxes[i]!;
    const apart = chosen.every((j) => box.y >= boxes[j]!.y + boxes[j]!.height + 2 || boxes[j]!.y >= box.y + box.height + 2);
    if (apart) chosen.push(i);
  }
  return chosen;
}

export function moonCentre(width: number): { x: number; y: number } {
  return { x: width - MOON_RIGHT, y: MOON_TOP };
}
