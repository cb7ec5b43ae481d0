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

/** Serves the export in `dir`, starts Chromium, runs `work(browser, baseUrl)`, ends both. */
export async function withChromium(dir, work, { headed = false } = {}) {
  checkExportDir(dir);
  const { server, baseUrl } = await serveExport(dir);
  try {
    const browser = await launchChromium({ headed });
    try {
      return await work(browser, baseUrl);
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
  }
}

/** --dir (the export, web/dist-test unless told) and --rounds, for the page benchmarks. */
export function parseRoundsArgs(argv, { rounds }) {
  const options = { dir: defaultExportDir, rounds };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--dir' && argv[i + 1]) options.dir = resolve(argv[++i]);
    else if (argv[i] === '--rounds' && argv[i + 1]) options.rounds = Number(argv[++i]);
    else throw new Error(`unknown argument: ${argv[i]}`);
  }
  if (!Number.isInteger(options.rounds) || options.rounds < 1) throw new Error('--rounds takes a positive whole number');
  return options;
}

// In the page: `window.__afterNextPaint()` resolves with the time of the task right after the
// next animation frame, when the frame that shows the latest change has been painted.
function installPaintProbe() {
  window.__afterNextPaint = () =>
    new Promise((done) => {
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done(performance.now());
        channel.port2.postMessage(null);
      });
    });
}

/**
 * A 1280x900 page of the served export whose local storage holds `items` (key to string)
 * and nothing else, with the paint probe installed in every document it loads.
 */
export async function seededPage(browser, baseUrl, items) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(`${baseUrl}/manifest.json`);
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of entries) localStorage.setItem(key, value);
  }, Object.entries(items));
  await page.addInitScript(installPaintProbe);
  return page;
}
