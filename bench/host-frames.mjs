// Animation frame times in the real host window (test build under WebDriver) while the X
// pointer sweeps across each framed page. Prints figures; it passes or fails nothing.
//   node bench/host-frames.mjs [--seconds 5]   (inside scripts/with-session)
// scripts/with-session turns WebKit's GPU-process renderer off, so the page is painted in
// software without compositing (and without backdrop blur); WEBKIT_DISABLE_DMABUF_RENDERER=0
// keeps it on, as for a user without a GPU: composited, blur included, through software GL.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { HostSession } from '../e2e/lib/webdriver.mjs';
import { goTo } from '../e2e/lib/page.mjs';
import { waitForWindow } from '../e2e/lib/x11.mjs';
import { DROPPED_MS, FRAMED_PAGES, figureEight, frameStats, installRecorder } from './lib/frames.mjs';

const run = promisify(execFile);

const secondsArg = process.argv.indexOf('--seconds');
const seconds = secondsArg > 0 ? Number(process.argv[secondsArg + 1]) : 5;
if (!(seconds > 0)) throw new Error('--seconds takes a positive number');

/** One xdotool call that moves the pointer in a figure of eight inside the window. */
async function sweep(windowId, width, height) {
  const steps = Math.round((seconds * 1000) / 8);
  const args = [];
  for (let step = 0; step < steps; step++) {
    const [x, y] = figureEight(step, width, height).map(Math.round);
    args.push('mousemove', '--window', windowId, String(x), String(y), 'sleep', '0.008');
  }
  await run('xdotool', args, { maxBuffer: 1 << 20 });
}

const host = await HostSession.start();
try {
  const windowId = await waitForWindow(host);
  const mode = process.env.WEBKIT_DISABLE_DMABUF_RENDERER === '0'
    ? 'composited through software GL, with glass blur'
    : 'painted in software, without compositing or glass blur';
  console.log(`frame intervals in the host window with a moving pointer, ${seconds} s per page, ${mode}`);
  console.log(`page          frames  median(ms)  p95(ms)  max(ms)  over ${DROPPED_MS} ms`);
  for (const [name, path] of FRAMED_PAGES) {
    await goTo(host, path);
    // The pages share one document: each recorder stops before the next page starts its own.
    await host.execute(`(${installRecorder})();`);
    await new Promise((done) => setTimeout(done, 500));
    await host.execute('window.__frameTimes.take();');
    const size = await host.execute('return [window.innerWidth, window.innerHeight];');
    await sweep(windowId, size[0], size[1]);
    const times = await host.execute('const t = window.__frameTimes.take(); window.__frameTimes.stop(); return t;');
    const r = frameStats(times.slice(1).map((t, i) => t - times[i]));
    console.log(
      `${name.padEnd(12)}  ${String(r.frames).padStart(6)}  ${r.median.toFixed(1).padStart(10)}` +
        `  ${r.p95.toFixed(1).padStart(7)}  ${r.max.toFixed(1).padStart(7)}  ${String(r.dropped).padStart(10)}`,
    );
  }
} finally {
  await host.close();
}
