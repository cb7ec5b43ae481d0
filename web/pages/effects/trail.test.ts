import { describe, expect, test } from 'vitest';
import { advanceParticles, createParticle, GRAVITY, particleBounds, PARTICLES_PER_MOVE, SHRINK, spawnParticles, stripBounds, stripsTouched, trailSteps, TRAIL_HUES, TRAIL_STRIP_HEIGHT, type TrailParticle } from './trail';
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

describe('the box the trail must clear', () => {
  const at = (x: number, y: number, size: number): TrailParticle => ({ ...createParticle(x, y, () => 0.5), size });

  test.each([
    ['nothing', [], null],
    // The glow reaches twice the size, plus a pixel of antialiasing, rounded out to whole pixels.
    ['one sparkle', [at(100.5, 50.2, 3)], { x: 93, y: 43, width: 15, height: 15 }],
    ['two far apart', [at(10, 10, 2), at(300, 200, 5)], { x: 5, y: 5, width: 306, height: 206 }],
    ['one past the top left edge', [at(-4, -4, 4)], { x: -13, y: -13, width: 18, height: 18 }],
  ])('%s', (_name, particles, box) => {
    expect(particleBounds(particles)).toEqual(box);
  });
});

describe('the trail follows the clock', () => {
  test.each([
    [0, 0],
    [-5, 0],
    [1000 / 60, 1],
    [1000 / 30, 2],
    [1000, 4],
  ])('%f ms are %f frames of the trail', (ms, steps) => {
    expect(trailSteps(ms)).toBeCloseTo(steps, 9);
  });

  test('two frames at once move, fade, turn and shrink a sparkle as far as two single frames', () => {
    const make = () => ({ ...createParticle(10, 20, () => 0.5), vx: 1, vy: -2, decay: 0.03, rotSpeed: 0.1, size: 5 });
    const [twice] = advanceParticles(advanceParticles([make()]));
    const [once] = advanceParticles([make()], 2);
    expect(once.x).toBeCloseTo(twice.x, 12);
    expect(once.life).toBeCloseTo(twice.life, 12);
    expect(once.rotation).toBeCloseTo(twice.rotation, 12);
    expect(once.size).toBeCloseTo(5 * SHRINK * SHRINK, 12);
    expect(once.vy).toBeCloseTo(-2 + 2 * GRAVITY, 12);
    // Gravity is applied after the move, so the height differs by one step of it at most.
    expect(Math.abs(once.y - twice.y)).toBeLessThanOrEqual(GRAVITY + 1e-12);
  });
});

describe('the trail strips', () => {
  test.each([
    // top, bottom (exclusive), strips in the window, touched
    [0, 10, 5, { first: 0, last: 0 }],
    [150, 170, 5, { first: 0, last: 1 }],
    [160, 320, 5, { first: 1, last: 1 }],
    [-30, 5, 5, { first: 0, last: 0 }],
    [790, 830, 5, { first: 4, last: 4 }],
    [-30, 0, 5, null],
    [800, 840, 5, null],
  ])('pixels %i to %i of %i strips touch %o', (top, bottom, count, touched) => {
    expect(TRAIL_STRIP_HEIGHT).toBe(160);
    expect(stripsTouched(top, bottom, count)).toEqual(touched);
  });

  const at = (x: number, y: number, size: number): TrailParticle => ({ ...createParticle(x, y, () => 0.5), size });

  test('each strip covers the sparkles that reach into it, cut at its edges; the union covers what one box would', () => {
    // Reaches: 2 * size + 1, so 11 and 21 px.
    const particles = [at(100, 20, 5), at(400, 150, 10), at(700, 600, 5)];
    expect(stripBounds(particles, 5)).toEqual([
      { x: 89, y: 9, width: 332, height: 151 },
      { x: 379, y: 160, width: 42, height: 11 },
      null,
      { x: 689, y: 589, width: 22, height: 22 },
      null,
    ]);
    expect(stripBounds([], 3)).toEqual([null, null, null]);
  });

  test('a trail across the window keeps to a band in each strip, far less than the box around it', () => {
    const diagonal = Array.from({ length: 40 }, (_, i) => at(30 * i, 20 * i, 8));
    const strips = stripBounds(diagonal, 5).filter((b) => b !== null);
    const area = strips.reduce((sum, b) => sum + b.width * b.height, 0);
    const whole = particleBounds(diagonal)!;
    expect(area).toBeLessThan(0.35 * whole.width * whole.height);
  });
});
