// The night sky behind every framed page: moon, halo and twinkling stars. The twinkle
// follows the clock at the pace of a 60 frames-a-second display and the sky redraws at most
// ten times a second (four when the window is painted without compositing), so a fast
// display costs no more than a slow one. It asks for no frame while the window is hidden or
// unfocused, nor under reduced motion, where it is drawn once and stays still.
import { traceFourPointStar } from './fourPointStar';
import { mayAnimate, watchActivity } from './effectActivity';
import { createSkyStars, moonCentre, msToNextSlot, PAINTED_SKY_REDRAW_MS, SKY_REDRAW_MS, twinkleAlpha, twinkleFrameAt } from './skyStars';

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

/** Starts the sky on `canvas`; returns the function that stops it. */
export function startSky(canvas: HTMLCanvasElement | null): () => void {
  const ctx = canvas?.getContext('2d');
  if (!canvas || !ctx) return () => {};

  const stars = createSkyStars(Math.random);
  const moon = drawMoonSurface();
  const started = performance.now();
  // The glass mode is set before the page runs and stays for the document's life.
  const slotMs = document.documentElement.dataset.glass === 'painted' ? PAINTED_SKY_REDRAW_MS : SKY_REDRAW_MS;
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

  const draw = () => {
    const width = window.innerWidth;
    const height = window.innerHeight;
    ctx.clearRect(0, 0, canvas.width, canvas.height);

    const centre = moonCentre(width);
    ctx.fillStyle = haloFor(width, centre);
    ctx.beginPath();
    ctx.arc(centre.x, centre.y, HALO_OUTER, 0, 2 * Math.PI);
    ctx.fill();
    if (moon) ctx.drawImage(moon, centre.x - MOON_SURFACE / 2, centre.y - MOON_SURFACE / 2);

    for (const star of stars) {
      const alpha = twinkleAlpha(star, frame);
      const x = star.x * width;
      const y = star.y * height;
      ctx.beginPath();
      if (star.type === 'dot') {
        ctx.fillStyle = `rgba(255, 255, 255, ${alpha})`;
        ctx.arc(x, y, star.r, 0, 2 * Math.PI);
        ctx.fill();
      } else {
        ctx.globalAlpha = alpha;
        ctx.fillStyle = '#ffffff';
        traceFourPointStar(ctx, x, y, star.r);
        ctx.fill();
        ctx.globalAlpha = 1;
      }
    }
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
      pending = requestAnimationFrame((now) => {
        pending = 0;
        frame = twinkleFrameAt(now - started, slotMs);
        draw();
        scheduleNext();
      });
    }, msToNextSlot(performance.now() - started, slotMs));
  };

  const onActivity = () => {
    if (mayAnimate()) scheduleNext();
    else stopLoop(); // the last picture stays on the canvas
  };

  const resize = () => {
    // Setting the size clears the surface, so the current picture is drawn again at once.
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
    draw();
  };
  resize();
  window.addEventListener('resize', resize);
  const stopWatching = watchActivity(onActivity);
  scheduleNext();

  return () => {
    window.removeEventListener('resize', resize);
    stopWatching();
    stopLoop();
  };
}
