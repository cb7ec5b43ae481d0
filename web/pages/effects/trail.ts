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

/**
 * One frame: drops the particles whose life is used up, then moves, fades, turns and
 * shrinks the rest in place. Returns the survivors, to be drawn in this order.
 */
export function advanceParticles(particles: readonly TrailParticle[]): TrailParticle[] {
  const alive = particles.filter((p) => p.life > 0);
  for (const p of alive) {
    p.x += p.vx;
    p.y += p.vy;
    p.vy += GRAVITY;
    p.life -= p.decay;
    p.rotation += p.rotSpeed;
    p.size *= SHRINK;
  }
  return alive;
}
