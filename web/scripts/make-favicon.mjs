// Writes public/favicon.ico from the application's one icon picture,
// packaging/icons/app.mirevo.tracker.svg (the window and installed icons come from it too):
// 16, 32 and 48 px as 32-bit bitmaps and 256 px as PNG. Run once by hand when the picture
// changes; the .ico is committed, so the page build needs no image tools. Needs
// `rsvg-convert` (librsvg2-bin) and ImageMagick's `convert`.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const source = fileURLToPath(new URL('../../packaging/icons/app.mirevo.tracker.svg', import.meta.url));
const out = fileURLToPath(new URL('../public/favicon.ico', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'mirevo-icon-'));

try {
  // Each size drawn from the vector, as the installed icons are, so they match pixel for pixel.
  const parts = [16, 32, 48, 256].map((px) => {
    const file = join(work, `icon-${px}.png`);
    execFileSync('rsvg-convert', ['--width', `${px}`, '--height', `${px}`, '--format', 'png', '--output', file, source]);
    return file;
  });
  // ImageMagick stores sizes below 256 px as bitmaps and 256 px as PNG inside the icon.
  execFileSync('convert', [...parts, '-define', 'icon:format=bmp', `ICO:${out}`]);
  console.log(`wrote ${out}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
