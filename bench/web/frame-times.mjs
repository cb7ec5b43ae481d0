// Animation frame times with a moving pointer: the interval between animation frames while
// the pointer sweeps across each framed page, in Debian's Chromium against the export served
// on 127.0.0.1. Prints figures; it passes or fails nothing.
//   node bench/web/frame-times.mjs [--dir web/dist-test] [--seconds 5] [--headed] [--no-blur]
// --headed draws into a real X display (run it under xvfb-run); --no-blur takes the glass
// panels' backdrop blur away, to show what the blur costs.
import { resolve } from 'node:path';
import { defaultExportDir, withChromium } from '../lib/chromium.mjs';
import { figureEight } from '../../e2e/lib/pointer.mjs';
import { DROPPED_MS, FRAMED_PAGES, frameStats, installRecorder } from '../lib/frames.mjs';

// Tic-tac-toe has neither sky nor glass: the reference for what the browser does unburdened.
const PAGES = [...FRAMED_PAGES, ['tic-tac-toe', '/tictactoe.html']];
const VIEWPORT = { width: 900, height: 700 };

function parseArgs(argv) {
  const options = { dir: defaultExportDir, seconds: 5, headed: false, blur: true };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--dir' && argv[i + 1]) options.dir = resolve(argv[++i]);
    else if (argv[i] === '--seconds' && argv[i + 1]) options.seconds = Number(argv[++i]);
    else if (argv[i] === '--headed') options.headed = true;
    else if (argv[i] === '--no-blur') options.blur = false;
    else throw new Error(`unknown argument: ${argv[i]}`);
  }
  if (!(options.seconds > 0)) throw new Error('--seconds takes a positive number');
  if (options.headed && !process.env.DISPLAY) throw new Error('--headed needs an X display; run it under xvfb-run');
  return options;
}

/** Sweeps the pointer in a figure of eight for `seconds`, one move every 8 ms at most. */
async function sweep(page, seconds) {
  const end = Date.now() + seconds * 1000;
  let moves = 0;
  for (let step = 0; Date.now() < end; step++) {
    const [x, y] = figureEight(step, VIEWPORT.width, VIEWPORT.height);
    const started = Date.now();
    await page.mouse.move(x, y);
    moves += 1;
    const spent = Date.now() - started;
    if (spent < 8) await new Promise((done) => setTimeout(done, 8 - spent));
  }
  return moves;
}

async function measure(browser, baseUrl, path, options) {
  const page = await browser.newPage({ viewport: VIEWPORT });
  await page.addInitScript(installRecorder);
  if (!options.blur) {
    await page.addInitScript(() => {
      const style = document.createElement('style');
      style.textContent = '*{-webkit-backdrop-filter:none!important;backdrop-filter:none!important}';
      document.addEventListener('DOMContentLoaded', () => document.head.append(style));
    });
  }
  await page.goto(baseUrl + path);
  await page.waitForLoadState('load');
  await page.waitForTimeout(1000);
  await page.evaluate(() => window.__frameTimes.take());
  const moves = await sweep(page, options.seconds);
  const times = await page.evaluate(() => window.__frameTimes.take());
  await page.close();
  const intervals = times.slice(1).map((t, i) => t - times[i]);
  return { moves, ...frameStats(intervals) };
}

const options = parseArgs(process.argv.slice(2));
await withChromium(options.dir, async (browser, baseUrl) => {
  const mode = `${options.headed ? 'headed (X display)' : 'headless'}, ${options.blur ? 'with' : 'without'} glass blur`;
  console.log(`frame intervals with a moving pointer, ${VIEWPORT.width}x${VIEWPORT.height}, ${options.seconds} s per page, ${mode}`);
  console.log(`page          moves  frames  median(ms)  p95(ms)  max(ms)  over ${DROPPED_MS} ms`);
  for (const [name, path] of PAGES) {
    const r = await measure(browser, baseUrl, path, options);
    console.log(
      `${name.padEnd(12)}  ${String(r.moves).padStart(5)}  ${String(r.frames).padStart(6)}` +
        `  ${r.median.toFixed(1).padStart(10)}  ${r.p95.toFixed(1).padStart(7)}  ${r.max.toFixed(1).padStart(7)}` +
        `  ${String(r.dropped).padStart(10)}`,
    );
  }
}, { headed: options.headed });
