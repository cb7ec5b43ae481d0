// The night sky behind every framed page: moon, halo and twinkling stars, redrawn on every
// animation frame. The twinkle counts frames, not time.
import { traceFourPointStar } from './fourPointStar';
import { createSkyStars, moonCentre, twinkleAlpha } from './skyStars';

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

  const resize = () => {
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
  };
  resize();
  window.addEventListener('resize', resize);

  const stars = createSkyStars(Math.random);
  const moon = drawMoonSurface();
  let frame = 0;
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

    frame += 1;
    pending = requestAnimationFrame(draw);
  };
  draw();

  return () => {
    window.removeEventListener('resize', resize);
    cancelAnimationFrame(pending);
  };
}
