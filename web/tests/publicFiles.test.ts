// The files shipped as they stand: the web manifest (members and their order) and the icon
// (four images: 16, 32 and 48 px as 32-bit bitmaps, 256 px as PNG).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, test } from 'vitest';

const publicDir = join(dirname(fileURLToPath(import.meta.url)), '../public');

describe('web manifest', () => {
  test('has exactly the members, values and order the app announces', () => {
    const manifest: unknown = JSON.parse(readFileSync(join(publicDir, 'manifest.json'), 'utf8'));
    expect(Object.keys(manifest as object)).toEqual([
      'name',
      'short_name',
      'description',
      'start_url',
      'display',
      'background_color',
      'theme_color',
      'icons',
    ]);
    expect(manifest).toEqual({
      name: 'Mirevo',
      short_name: 'Mirevo',
      description: 'Personal LeetCode spaced repetition tracker',
      start_url: '/leetcode',
      display: 'standalone',
      background_color: '#0c0a16',
      theme_color: '#7c3aed',
      icons: [{ src: '/favicon.ico', sizes: 'any', type: 'image/x-icon' }],
    });
    const [icon] = (manifest as { icons: object[] }).icons;
    expect(Object.keys(icon)).toEqual(['src', 'sizes', 'type']);
  });
});

interface IconImage {
  size: number;
  kind: 'png' | 'bmp';
  bitsPerPixel: number;
  pixelWidth: number;
}

function readIcon(bytes: Buffer): IconImage[] {
  expect(bytes.readUInt16LE(0)).toBe(0); // reserved
  expect(bytes.readUInt16LE(2)).toBe(1); // icon, not cursor
  const count = bytes.readUInt16LE(4);
  return Array.from({ length: count }, (_, i) => {
    const entry = 6 + 16 * i;
    const size = bytes[entry] === 0 ? 256 : bytes[entry];
    const length = bytes.readUInt32LE(entry + 8);
    const offset = bytes.readUInt32LE(entry + 12);
    expect(offset + length).toBeLessThanOrEqual(bytes.length);
    const image = bytes.subarray(offset, offset + length);
    if (image.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
      // IHDR: width at byte 16, bit depth 24, colour type 25 (6 = RGBA).
      const rgba = image[24] === 8 && image[25] === 6;
      return { size, kind: 'png', bitsPerPixel: rgba ? 32 : 0, pixelWidth: image.readUInt32BE(16) };
    }
    // BITMAPINFOHEADER: header size 40, width at 4, bits per pixel at 14.
    expect(image.readUInt32LE(0)).toBe(40);
    return { size, kind: 'bmp', bitsPerPixel: image.readUInt16LE(14), pixelWidth: image.readInt32LE(4) };
  });
}

describe('favicon.ico', () => {
  test('holds 16, 32, 48 px 32-bit bitmaps and a 256 px PNG', () => {
    const images = readIcon(readFileSync(join(publicDir, 'favicon.ico')));
    expect(images).toEqual([
      { size: 16, kind: 'bmp', bitsPerPixel: 32, pixelWidth: 16 },
      { size: 32, kind: 'bmp', bitsPerPixel: 32, pixelWidth: 32 },
      { size: 48, kind: 'bmp', bitsPerPixel: 32, pixelWidth: 48 },
      { size: 256, kind: 'png', bitsPerPixel: 32, pixelWidth: 256 },
    ]);
  });
});
