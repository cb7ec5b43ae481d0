// Draws the application icon and writes public/favicon.ico: 16, 32 and 48 px as 32-bit
// bitmaps and 256 px as PNG. Run once by hand when the picture changes; the .ico is
// committed, so builds need no image tools. Needs ImageMagick's `convert`.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const out = fileURLToPath(new URL('../public/favicon.ico', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'mirevo-icon-'));
const size = 256;

/** The effects' four-pointed star: eight points alternating between R and 0.35 R. */
function starPoints(cx, cy, radius) {
  return Array.from({ length: 8 }, (_, k) => {
    const angle = (k * Math.PI) / 4 - Math.PI / 2;
    const distance = k % 2 === 0 ? radius : radius * 0.35;
    return [cx + distance * Math.cos(angle), cy + distance * Math.sin(angle)];
  });
}

try {
  const big = join(work, 'icon-256.png');
  const star = starPoints(size / 2, size / 2, 92)
    .map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`)
    .join(' ');
  // A violet-to-pink rounded square (the gradient button's colours) with a white spark.
  execFileSync('convert', [
    '-size', `${size}x${size}`, '-define', 'gradient:angle=135', 'gradient:#7c3aed-#db2777',
    '(', '-size', `${size}x${size}`, 'xc:none', '-fill', 'white',
    '-draw', `roundrectangle 0,0,${size - 1},${size - 1},56,56`, ')',
    '-compose', 'DstIn', '-composite',
    '-fill', 'white', '-draw', `polygon ${star}`,
    `PNG32:${big}`,
  ]);
  const parts = [16, 32, 48].map((px) => {
    const file = join(work, `icon-${px}.png`);
    execFileSync('convert', [big, '-resize', `${px}x${px}`, `PNG32:${file}`]);
    return file;
  });
  // ImageMagick stores sizes below 256 px as bitmaps and 256 px as PNG inside the icon.
  execFileSync('convert', [...parts, big, '-define', 'icon:format=bmp', `ICO:${out}`]);
  console.log(`wrote ${out}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
