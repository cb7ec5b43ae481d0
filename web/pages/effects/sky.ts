// The night sky behind every framed page: moon, halo and dots drawn once on a window-sized
// canvas, and the sparkles that twinkle, each in a small canvas of its own. The twinkle
// follows the clock at the pace of a 60 frames-a-second display and the sky redraws at most
// ten times a second (three when the window is painted without compositing), so a fast
// display costs no more than a slow one. It asks for no frame while the window is hidden or
// unfocused, nor under reduced motion, where it is drawn once and stays still.
import { traceFourPointStar } from './fourPointStar';
import { mayAnimate, watchActivity } from './effectActivity';
import { createSkyStars, frameGroup, moonCentre, msToNextSlot, PAINTED_SKY_REDRAW_MS, SKY_REDRAW_MS, starBox, twinkleAlpha, twinkleFrameAt } from './skyStars';

const HALO_INNER = 18;
const HALO_OUTER = 108;
const MOON_RADIUS = 36;
const MOON_SURFACE = 180;

/** The crescent, drawn once: a disc with a smaller, offset disc cut out of it. */
function drawMoonSurface(): HTMLCanvasElement | null {
  const surface = document.createElement('canvas');
  surface.width = MOON_SURFACE;
  surface.height = MOON_SURFACE;
  const ctx = surface.getContext('2d');
  if (!ctx) return null;
  const c = MOON_SURFACE / 2;
  ctx.fillStyle = '#fff9c4';
  ctx.beginPath();
  ctx.arc(c, c, MOON_RADIUS, 0, 2 * Math.PI);
  ctx.fill();
  ctx.globalCompositeOperation = 'destination-out';
  ctx.beginPath();
  ctx.arc(c + 0.42 * MOON_RADIUS, c - 0.15 * MOON_RADIUS, 0.84 * MOON_RADIUS, 0, 2 * Math.PI);
  ctx.fill();
  return surface;
}

/** The sky on `canvas`, its sparkles in small canvases added to `sparkleLayer`; returns the function that stops it. */
export function startSky(canvas: HTMLCanvasElement | null, sparkleLayer: HTMLElement | null): () => void {
  const ctx = canvas?.getContext('2d');
  if (!canvas || !ctx) return () => {};

  const stars = createSkyStars(Math.random);
  const dots = stars.filter((s) => s.type === 'dot');
  const sparkles = stars
    .filter((s) => s.type === 'sparkle')
    .map((star) => ({ star, canvas: document.createElement('canvas'), x: 0, y: 0, box: starBox(0, 0, star.r), alpha: -1 }));
  for (const s of sparkles) {
    s.canvas.className = 'sky-sparkle';
    sparkleLayer?.append(s.canvas);
  }
  const moon = drawMoonSurface();
  const started = performance.now();
  // The glass mode is set before the page runs and stays for the document's life.
  const painted = document.documentElement.dataset.glass === 'painted';
  const slotMs = painted ? PAINTED_SKY_REDRAW_MS : SKY_REDRAW_MS;
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pending = 0;

  // The halo depends only on the window's width, so it is built again only when that changes.
  let haloWidth = -1;
  let halo: CanvasGradient | undefined;
  const haloFor = (width: number, centre: { x: number; y: number }): CanvasGradient => {
    if (!halo || width !== haloWidth) {
      halo = ctx.createRadialGradient(centre.x, centre.y, HALO_INNER, centre.x, centre.y, HALO_OUTER);
      halo.addColorStop(0, 'rgba(255, 245, 150, 0.25)');
      halo.addColorStop(1, 'rgba(255, 245, 150, 0)');
      haloWidth = width;
    }
    return halo;
  };

  // What stays still: halo, moon and the dots, at their first twinkle. Drawn once per window size.
  const drawStill = (width: number, height: number) => {
    const centre = moonCentre(width);
    ctx.fillStyle = haloFor(width, centre);
    ctx.beginPath();
    ctx.arc(centre.x, centre.y, HALO_OUTER, 0, 2 * Math.PI);
    ctx.fill();
    if (moon) ctx.drawImage(moon, centre.x - MOON_SURFACE / 2, centre.y - MOON_SURFACE / 2);
    for (const star of dots) {
      ctx.fillStyle = `rgba(255, 255, 255, ${twinkleAlpha(star, 0)})`;
      ctx.beginPath();
      ctx.arc(star.x * width, star.y * height, star.r, 0, 2 * Math.PI);
      ctx.fill();
    }
  };

  // A sparkle is redrawn in its own small canvas, and only when its alpha has changed by a
  // step the screen can show: the window repaints that box alone, not the whole sky.
  type Sparkle = (typeof sparkles)[number];
  const shade = (alpha: number) => Math.round(alpha * 255);
  const changes = (s: Sparkle) => shade(twinkleAlpha(s.star, frame)) !== shade(s.alpha);
  const drawSparkle = (s: Sparkle) => {
    const sctx = s.canvas.getContext('2d');
    if (!sctx) return;
    s.alpha = twinkleAlpha(s.star, frame);
    sctx.clearRect(0, 0, s.canvas.width, s.canvas.height);
    sctx.globalAlpha = s.alpha;
    sctx.fillStyle = '#ffffff';
    sctx.beginPath();
    traceFourPointStar(sctx, s.x - s.box.x, s.y - s.box.y, s.star.r);
    sctx.fill();
  };

  const placeSparkles = (width: number, height: number) => {
    for (const s of sparkles) {
      s.x = s.star.x * width;
      s.y = s.star.y * height;
      s.box = starBox(s.x, s.y, s.star.r);
      // Setting the size clears the surface.
      s.canvas.width = s.box.width;
      s.canvas.height = s.box.height;
      s.canvas.style.left = `${s.box.x}px`;
      s.canvas.style.top = `${s.box.y}px`;
      s.alpha = -1;
    }
  };

  // Painted without compositing, a slot redraws in one frame the sparkles furthest from their
  // shade that fit it as rectangles of their own (see frameGroup), so that the window repaints
  // each one's box rather than the box around them all; the others catch up in later slots. A
  // slot where none changes asks for no frame. Composited, a slot redraws every one that changed.
  const slotGroup = (): Sparkle[] | null => {
    const changed = sparkles.filter(changes);
    if (!painted) return changed;
    if (changed.length === 0) return null;
    const behind = (s: Sparkle) => Math.abs(shade(twinkleAlpha(s.star, frame)) - shade(s.alpha));
    const order = changed.map((_, i) => i).sort((a, b) => behind(changed[b]!) - behind(changed[a]!));
    return frameGroup(changed.map((s) => s.box), order).map((i) => changed[i]!);
  };

  const stopLoop = () => {
    clearTimeout(timer);
    timer = undefined;
    cancelAnimationFrame(pending);
    pending = 0;
  };

  // One redraw per slot: wait for the slot to begin, then draw in the next animation frame.
  const scheduleNext = () => {
    if (timer !== undefined || pending !== 0 || !mayAnimate()) return;
    timer = setTimeout(() => {
      timer = undefined;
      if (!mayAnimate()) return;
      frame = twinkleFrameAt(performance.now() - started, slotMs);
      const group = slotGroup();
      if (!group) {
        scheduleNext();
        return;
      }
      pending = requestAnimationFrame(() => {
        pending = 0;
        group.forEach(drawSparkle);
        scheduleNext();
      });
    }, msToNextSlot(performance.now() - started, slotMs));
  };

  const onActivity = () => {
    if (mayAnimate()) scheduleNext();
    else stopLoop(); // the last picture stays on the canvases
  };

  const resize = () => {
    // Setting the size clears the surface, so the current picture is drawn again at once.
    const width = window.innerWidth;
    const height = window.innerHeight;
    canvas.width = width;
    canvas.height = height;
    drawStill(width, height);
    placeSparkles(width, height);
    sparkles.forEach(drawSparkle);
  };
  resize();
  window.addEventListener('resize', resize);
  const stopWatching = watchActivity(onActivity);
  scheduleNext();

  return () => {
    window.removeEventListener('resize', resize);
    stopWatching();
    stopLoop();
    for (const s of sparkles) s.canvas.remove();
  };
}
