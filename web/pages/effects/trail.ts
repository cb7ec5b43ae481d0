// The sparkle trail's particles: how a mouse move creates them and how a frame moves,
// fades and drops them.
import type { Random } from './random';

export interface TrailParticle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  life: number;
  decay: number;
  size: number;
  hue: number;
  rotation: number;
  rotSpeed: number;
}

export const PARTICLES_PER_MOVE = 4;
export const TRAIL_HUES: readonly number[] = [270, 320, 45, 200, 290];
/** Pull per frame; the y axis points down, so the initial -1.8 throws sparkles upward. */
export const GRAVITY = 0.07;
export const SHRINK = 0.97;

export function createParticle(x: number, y: number, random: Random): TrailParticle {
  const speed = 0.8 + 2.5 * random();
  const angle = 2 * Math.PI * random();
  return {
    x,
    y,
    vx: speed * Math.cos(angle),
    vy: speed * Math.sin(angle) - 1.8,
    life: 1,
    decay: 0.018 + 0.025 * random(),
    size: 3 + 7 * random(),
    hue: TRAIL_HUES[Math.min(TRAIL_HUES.length - 1, Math.floor(random() * TRAIL_HUES.length))],
    rotation: 2 * Math.PI * random(),
    rotSpeed: (random() - 0.5) * 0.15,
  };
}

export function spawnParticles(particles: TrailParticle[], x: number, y: number, random: Random): void {
  for (let i = 0; i < PARTICLES_PER_MOVE; i++) particles.push(createParticle(x, y, random));
}

/** The trail's pace: velocities, decay and shrinking are per frame of a 60 Hz display. */
const TRAIL_FRAME_MS = 1000 / 60;
/** A longer gap (a stall, a window coming back) moves the sparkles no further than this. */
const MAX_TRAIL_STEPS = 4;

/** Frames of the trail's pace in `elapsedMs`, so a slow display shows the same trail as a fast one. */
export function trailSteps(elapsedMs: number): number {
  return Math.min(MAX_TRAIL_STEPS, Math.max(0, elapsedMs) / TRAIL_FRAME_MS);
}

/**
 * Drops the particles whose life is used up, then moves, fades, turns and shrinks the rest in
 * place by `steps` frames of the trail's pace (1 by default). Returns the survivors, to be
 * drawn in this order.
 */
export function advanceParticles(particles: readonly TrailParticle[], steps = 1): TrailParticle[] {
  const alive = particles.filter((p) => p.life > 0);
  const shrink = steps === 1 ? SHRINK : SHRINK ** steps;
  for (const p of alive) {
    p.x += p.vx * steps;
    p.y += p.vy * steps;
    p.vy += GRAVITY * steps;
    p.life -= p.decay * steps;
    p.rotation += p.rotSpeed * steps;
    p.size *= shrink;
  }
  return alive;
}

export interface PixelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * Whole pixels covering everything `particles` draw: each sparkle's glow reaches twice its
 * size from its centre, whatever its rotation, and antialiasing one pixel further. Null when
 * there is nothing.
 */
export function particleBounds(particles: readonly TrailParticle[]): PixelBox | null {
  if (particles.length === 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const p of particles) {
    const reach = 2 * p.size + 1;
    left = Math.min(left, p.x - reach);
    top = Math.min(top, p.y - reach);
    right = Math.max(right, p.x + reach);
    bottom = Math.max(bottom, p.y + reach);
  }
  const x = Math.floor(left);
  const y = Math.floor(top);
  return { x, y, width: Math.ceil(right) - x, height: Math.ceil(bottom) - y };
}

/**
 * The trail is drawn on full-width strips of this height stacked down the window rather than
 * one window-sized canvas. A canvas reports the box around everything drawn on it as changed,
 * so a sweep across the window would make the whole window repaint each frame; strips report
 * the trail's reach within each band, which is what actually changed.
 */
export const TRAIL_STRIP_HEIGHT = 160;

/** The strips (by index from the top) that the pixels from `top` to `bottom` (exclusive) touch. */
export function stripsTouched(top: number, bottom: number, stripCount: number): { first: number; last: number } | null {
  const first = Math.max(0, Math.floor(top / TRAIL_STRIP_HEIGHT));
  const last = Math.min(stripCount - 1, Math.floor((bottom - 1) / TRAIL_STRIP_HEIGHT));
  return first <= last ? { first, last } : null;
}

/** For each of `stripCount` strips, whole pixels (window coordinates) covering what `particles` draw there; null where nothing. */
export function stripBounds(particles: readonly TrailParticle[], stripCount: number): (PixelBox | null)[] {
  const boxes: (PixelBox | null)[] = new Array(stripCount).fill(null);
  for (const p of particles) {
    const box = particleBounds([p])!;
    const touched = stripsTouched(box.y, box.y + box.height, stripCount);
    if (!touched) continue;
    for (let k = touched.first; k <= touched.last; k++) {
      const stripTop = k * TRAIL_STRIP_HEIGHT;
      const top = Math.max(box.y, stripTop);
      const bottom = Math.min(box.y + box.height, stripTop + TRAIL_STRIP_HEIGHT);
      boxes[k] = unionBox(boxes[k] ?? null, { x: box.x, y: top, width: box.width, height: bottom - top });
    }
  }
  return boxes;
}

function unionBox(a: PixelBox | null, b: PixelBox): PixelBox {
  if (!a) return b;
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x, height: Math.max(a.y + a.height, b.y + b.height) - y };
}
