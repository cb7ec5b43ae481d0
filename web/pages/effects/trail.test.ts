import { describe, expect, test } from 'vitest';
import { advanceParticles, createParticle, PARTICLES_PER_MOVE, spawnParticles, TRAIL_HUES, type TrailParticle } from './trail';
import { sequence } from './sequence';

/** Frames in which a particle is moved and drawn before it is dropped. */
function framesAlive(particle: TrailParticle): number {
  let list = [particle];
  let frames = 0;
  for (;;) {
    list = advanceParticles(list);
    if (list.length === 0) return frames;
    frames += 1;
  }
}

describe('trail particles', () => {
  test('one mouse move makes exactly 4 particles at the pointer', () => {
    const particles: TrailParticle[] = [];
    spawnParticles(particles, 120, 80, Math.random);
    expect(PARTICLES_PER_MOVE).toBe(4);
    expect(particles).toHaveLength(4);
    for (const p of particles) expect(p).toMatchObject({ x: 120, y: 80, life: 1 });
  });

  test('initial fields follow the draws: speed, angle, decay, size, hue, rotation, spin', () => {
    // u = 0 everywhere: speed 0.8 at angle 0.
    expect(createParticle(0, 0, sequence([0]))).toEqual({
      x: 0, y: 0, vx: 0.8, vy: -1.8, life: 1, decay: 0.018, size: 3, hue: 270, rotation: 0, rotSpeed: -0.075,
    });
    // u = 0.25: speed 1.425 at angle π/2, so straight down before the upward throw.
    const quarter = createParticle(0, 0, sequence([0.25]));
    expect(quarter.vx).toBeCloseTo(0, 12);
    expect(quarter.vy).toBeCloseTo(1.425 - 1.8, 12);
    expect(quarter.decay).toBeCloseTo(0.02425, 12);
    expect(quarter.size).toBeCloseTo(4.75, 12);
    expect(quarter.hue).toBe(320);
    expect(quarter.rotation).toBeCloseTo(Math.PI / 2, 12);
    expect(quarter.rotSpeed).toBeCloseTo(-0.0375, 12);
  });

  test.each([
    [0, 270],
    [0.2, 320],
    [0.4, 45],
    [0.6, 200],
    [0.99999, 290],
  ])('hue draw %f picks %i', (u, hue) => {
    const draws = [0, 0, 0, 0, u, 0, 0];
    expect(createParticle(0, 0, sequence(draws)).hue).toBe(hue);
    expect(TRAIL_HUES).toContain(hue);
  });

  test('a frame moves, pulls down, fades, turns and shrinks', () => {
    const p: TrailParticle = { x: 10, y: 20, vx: 1, vy: -2, life: 1, decay: 0.03, size: 5, hue: 45, rotation: 0.5, rotSpeed: 0.1 };
    const [after] = advanceParticles([p]);
    expect(after.x).toBeCloseTo(11, 12);
    expect(after.y).toBeCloseTo(18, 12);
    expect(after.vy).toBeCloseTo(-1.93, 12);
    expect(after.life).toBeCloseTo(0.97, 12);
    expect(after.rotation).toBeCloseTo(0.6, 12);
    expect(after.size).toBeCloseTo(4.85, 12);
  });

  test.each([
    { decay: 0.018, frames: 56 },
    { decay: 0.043, frames: 24 },
    { decay: 0.025, frames: 40 },
  ])('with decay $decay a particle is drawn in $frames frames, then dropped', ({ decay, frames }) => {
    const p = createParticle(0, 0, sequence([0.5]));
    p.decay = decay;
    expect(framesAlive(p)).toBe(frames);
  });
});
