// Debian's Chromium through the web project's playwright-core, against a web export served
// on 127.0.0.1 by the web project's preview server.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const webDir = fileURLToPath(new URL('../../web/', import.meta.url));
const require = createRequire(webDir + 'package.json');
const { chromium } = require('playwright-core');
const { startPreview } = await import(pathToFileURL(webDir + 'scripts/preview.mjs').href);

/** The test export the benchmarks read unless told another with --dir. */
export const defaultExportDir = resolve(webDir, 'dist-test');

const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--password-store=basic', '--test-type',
];

export function checkExportDir(dir) {
  if (!existsSync(dir)) throw new Error(`no export at ${dir}; run npm run build:test in web/ first`);
}

/** Serves the export in `dir` on a free port. */
export async function serveExport(dir) {
  const server = await startPreview({ dir, port: 0 });
  return { server, baseUrl: `http://127.0.0.1:${server.address().port}` };
}

/** Headless unless `headed`, which draws into the X display. */
export function launchChromium({ headed = false } = {}) {
  const args = headed ? CHROMIUM_ARGS : ['--headless', ...CHROMIUM_ARGS];
  return chromium.launch({ executablePath: '/usr/bin/chromium', args, headless: !headed });
}
