// The pointer effect: the spotlight follows the pointer, the glass panels under it learn where
// it is for their glow, and every mouse move throws sparkles on the trail canvas. It asks for a
// frame only while sparkles are alive or the pointer has moved since the last one. The trail's
// canvases (full-width strips that cover the window, see trail) exist only while there are
// sparkles: made at the first move, let go when the last one has faded.
import { motionReduced } from '../look/lookPreferences';
import { documentSeen, mayAnimate, watchActivity } from './effectActivity';
import { traceFourPointStar } from './fourPointStar';
import { advanceParticles, particleBounds, spawnParticles, stripBounds, stripsTouched, TRAIL_STRIP_HEIGHT, trailSteps, type PixelBox, type TrailParticle } from './trail';

const SPOTLIGHT_RADIUS = 80;

/** The glass panels holding `target`, innermost first: the ones whose glow shows. */
function glassPanelsAt(target: EventTarget | null): HTMLElement[] {
  const panels: HTMLElement[] = [];
  let panel = target instanceof Element ? target.closest<HTMLElement>('.glass') : null;
  while (panel) {
    panels.push(panel);
    panel = panel.parentElement?.closest<HTMLElement>('.glass') ?? null;
  }
  return panels;
}

/**
 * Sets the glow centre of `panels` to the pointer, relative to each one's box. Only the panels
 * under the pointer show a glow, so the others are left alone and need no repaint.
 */
function aimGlassGlow(panels: readonly HTMLElement[], x: number, y: number): void {
  // Every box is measured before any panel is written to: a write between two measurements
  // would make the browser lay the page out again once per panel.
  const boxes = panels.map((panel) => panel.getBoundingClientRect());
  panels.forEach((panel, i) => {
    panel.style.setProperty('--mouse-x', `${x - boxes[i].left}px`);
    panel.style.setProperty('--mouse-y', `${y - boxes[i].top}px`);
  });
}

/**
 * The trail draws in memory, never on the GPU: a composited window whose GPU-drawn canvases
 * change every frame over the glass panels' backdrop blur crashes the web process (seen
 * compositing through Mesa's software GL).
 * A few small sparkles a frame cost little on the CPU either way.
 */
const TRAIL_CONTEXT: CanvasRenderingContext2DSettings = { willReadFrequently: true };

/** The size a sparkle's picture is drawn at; a particle is a scaled copy, never larger. */
const SPRITE_SIZE = 10;
/** The picture reaches twice the size from its centre, plus a pixel of antialiasing. */
const SPRITE_REACH = 2 * SPRITE_SIZE + 1;

/**
 * One picture per hue of a sparkle and its glow, drawn once: a frame then copies a scaled,
 * turned and faded picture per particle instead of building a path and a gradient for each.
 */
function drawSprite(hue: number): HTMLCanvasElement | null {
  const sprite = document.createElement('canvas');
  sprite.width = 2 * SPRITE_REACH;
  sprite.height = 2 * SPRITE_REACH;
  // In memory, as the strips it is copied onto are (see openTrail).
  const ctx = sprite.getContext('2d', TRAIL_CONTEXT);
  if (!ctx) return null;
  ctx.translate(SPRITE_REACH, SPRITE_REACH);
  ctx.fillStyle = `hsl(${hue}, 100%, 80%)`;
  ctx.beginPath();
  traceFourPointStar(ctx, 0, 0, SPRITE_SIZE);
  ctx.fill();
  const glow = ctx.createRadialGradient(0, 0, 0, 0, 0, 2 * SPRITE_SIZE);
  glow.addColorStop(0, `hsla(${hue}, 100%, 80%, 0.4)`);
  glow.addColorStop(1, `hsla(${hue}, 100%, 80%, 0)`);
  ctx.fillStyle = glow;
  ctx.beginPath();
  ctx.arc(0, 0, 2 * SPRITE_SIZE, 0, 2 * Math.PI);
  ctx.fill();
  return sprite;
}

/** Draws `p` on a strip whose top edge is `top` pixels down the window. */
function drawParticle(ctx: CanvasRenderingContext2D, sprites: Map<number, HTMLCanvasElement | null>, p: TrailParticle, top: number): void {
  let sprite = sprites.get(p.hue);
  if (sprite === undefined) {
    sprite = drawSprite(p.hue);
    sprites.set(p.hue, sprite);
  }
  if (!sprite) return;
  const scale = p.size / SPRITE_SIZE;
  const cos = Math.cos(p.rotation) * scale;
  const sin = Math.sin(p.rotation) * scale;
  ctx.setTransform(cos, sin, -sin, cos, p.x, p.y - top);
  ctx.globalAlpha = Math.max(0, p.life);
  ctx.drawImage(sprite, -SPRITE_REACH, -SPRITE_REACH);
}

/** Starts the effect; the trail's canvases go into `trailLayer`; a missing spotlight or layer leaves that part out. */
export function startPointerEffect(trailLayer: HTMLElement | null, spotlight: HTMLElement | null): () => void {
  const sprites = new Map<number, HTMLCanvasElement | null>();
  // The strips from the top of the window down, each with what its last frame drew (in window
  // coordinates), and so what the next must clear.
  let strips: { canvas: HTMLCanvasElement; ctx: CanvasRenderingContext2D | null; top: number; painted: PixelBox | null }[] = [];

  const openTrail = () => {
    if (strips.length > 0 || !trailLayer) return;
    const width = window.innerWidth;
    const height = window.innerHeight;
    for (let top = 0; top < height; top += TRAIL_STRIP_HEIGHT) {
      const canvas = document.createElement('canvas');
      canvas.className = 'trail-canvas';
      canvas.width = width;
      canvas.height = Math.min(TRAIL_STRIP_HEIGHT, height - top);
      canvas.style.top = `${top}px`;
      strips.push({ canvas, ctx: canvas.getContext('2d', TRAIL_CONTEXT), top, painted: null });
    }
    trailLayer.append(...strips.map((s) => s.canvas));
  };
  const closeTrail = () => {
    for (const { canvas } of strips) {
      // A canvas of no size holds no pixels, even while something still refers to it.
      canvas.width = 0;
      canvas.height = 0;
      canvas.remove();
    }
    strips = [];
  };
  // A new window size takes new strips; the sparkles alive go on in them.
  const resize = () => {
    if (strips.length === 0) return;
    closeTrail();
    openTrail();
  };

  let pointerX = window.innerWidth / 2;
  let pointerY = window.innerHeight / 2;
  let particles: TrailParticle[] = [];
  let moved = false;
  // The glass panels under the pointer at its last move.
  let glowPanels: HTMLElement[] = [];
  let pending = 0;
  // The time of the last frame that moved the sparkles; 0 when none are alive.
  let lastAdvance = 0;

  // Only the sparkles' own boxes are cleared: a clear of a whole strip would make the browser
  // repaint all of it, which painted without compositing costs more than a frame's time.
  const clearTrail = () => {
    for (const s of strips) {
      if (s.ctx && s.painted) s.ctx.clearRect(s.painted.x, s.painted.y - s.top, s.painted.width, s.painted.height);
      s.painted = null;
    }
  };

  const draw = (now: number) => {
    pending = 0;
    if (spotlight && moved) {
      spotlight.style.transform = `translate(${pointerX - SPOTLIGHT_RADIUS}px, ${pointerY - SPOTLIGHT_RADIUS}px)`;
    }
    if (moved && glowPanels.length > 0) aimGlassGlow(glowPanels, pointerX, pointerY);
    moved = false;
    // Clearing an already empty canvas changes nothing on screen but still makes the
    // compositor redo every blurred glass panel, so an idle trail is left alone.
    clearTrail();
    // The sparkles age with the clock, not per frame: on a window that draws at 30 frames a
    // second the trail stays as long as designed instead of twice that, and so does the
    // area repainted each frame.
    particles = advanceParticles(particles, lastAdvance === 0 ? 1 : trailSteps(now - lastAdvance));
    lastAdvance = particles.length > 0 ? now : 0;
    for (const p of particles) {
      const box = particleBounds([p])!;
      const touched = stripsTouched(box.y, box.y + box.height, strips.length);
      if (!touched) continue;
      for (let k = touched.first; k <= touched.last; k++) {
        const { ctx, top } = strips[k]!;
        if (ctx) drawParticle(ctx, sprites, p, top);
      }
    }
    const painted = stripBounds(particles, strips.length);
    strips.forEach((s, k) => {
      s.painted = painted[k] ?? null;
      s.ctx?.setTransform(1, 0, 0, 1, 0, 0);
      if (s.ctx) s.ctx.globalAlpha = 1;
    });
    if (particles.length === 0) closeTrail();
    requestDraw();
  };

  // A frame only when there is something to draw: live sparkles or a pointer that moved.
  function requestDraw() {
    if (pending !== 0 || !mayAnimate() || (!moved && particles.length === 0)) return;
    pending = requestAnimationFrame(draw);
  }

  const onMove = (event: MouseEvent) => {
    pointerX = event.clientX;
    pointerY = event.clientY;
    // Under reduced motion the spotlight and the panel glow stay put and nothing is thrown;
    // in an unfocused or hidden window nothing is drawn until it is back.
    if (motionReduced()) return;
    moved = true;
    glowPanels = glassPanelsAt(event.target);
    if (!documentSeen()) return;
    openTrail();
    spawnParticles(particles, pointerX, pointerY, Math.random);
    requestDraw();
  };

  const onActivity = () => {
    if (motionReduced()) {
      // Back to the resting look: no trail, the spotlight centred, every glow centred.
      cancelAnimationFrame(pending);
      pending = 0;
      particles = [];
      lastAdvance = 0;
      moved = false;
      glowPanels = [];
      closeTrail();
      spotlight?.style.removeProperty('transform');
      for (const panel of document.querySelectorAll<HTMLElement>('.glass')) {
        panel.style.removeProperty('--mouse-x');
        panel.style.removeProperty('--mouse-y');
      }
      return;
    }
    if (mayAnimate()) requestDraw();
    else {
      // A hidden or unfocused window draws no frame, so a trail would stay frozen: it goes,
      // and its canvases with it.
      cancelAnimationFrame(pending);
      pending = 0;
      particles = [];
      lastAdvance = 0;
      closeTrail();
    }
  };

  window.addEventListener('mousemove', onMove);
  window.addEventListener('resize', resize);
  const stopWatching = watchActivity(onActivity);

  return () => {
    window.removeEventListener('mousemove', onMove);
    window.removeEventListener('resize', resize);
    stopWatching();
    cancelAnimationFrame(pending);
    closeTrail();
  };
}
