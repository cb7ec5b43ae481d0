// Animation frame times in the real host window (test build under WebDriver) while the X
// pointer sweeps across each framed page. Prints figures; it passes or fails nothing.
//   node bench/host-frames.mjs [--seconds 5]   (inside scripts/with-session)
// The host paints without compositing (and without backdrop blur) on a machine without a GPU;
// MIREVO_RENDER_MODE=composited makes it composite, blur included, through software GL.
import { HostSession } from '../e2e/lib/webdriver.mjs';
import { goTo } from '../e2e/lib/page.mjs';
import { waitForWindow } from '../e2e/lib/x11.mjs';
import { DROPPED_MS, FRAMED_PAGES } from './lib/frames.mjs';
import { focusWindow, pointerFrameStats } from './lib/hostWindow.mjs';

const secondsArg = process.argv.indexOf('--seconds');
const seconds = secondsArg > 0 ? Number(process.argv[secondsArg + 1]) : 5;
if (!(seconds > 0)) throw new Error('--seconds takes a positive number');

const host = await HostSession.start();
try {
  const windowId = await waitForWindow(host);
  // The effects draw only in a focused window.
  await focusWindow(windowId);
  const mode = process.env.MIREVO_RENDER_MODE === 'composited'
    ? 'composited through software GL, with glass blur'
    : 'painted in software, without compositing or glass blur';
  console.log(`frame intervals in the host window with a moving pointer, ${seconds} s per page, ${mode}`);
  console.log(`page          frames  median(ms)  p95(ms)  max(ms)  over ${DROPPED_MS} ms  target median <= 16.7, p95 <= 25`);
  for (const [name, path] of FRAMED_PAGES) {
    await goTo(host, path);
    const r = await pointerFrameStats(host, windowId, seconds);
    console.log(
      `${name.padEnd(12)}  ${String(r.frames).padStart(6)}  ${r.median.toFixed(1).padStart(10)}` +
        `  ${r.p95.toFixed(1).padStart(7)}  ${r.max.toFixed(1).padStart(7)}  ${String(r.dropped).padStart(10)}` +
        `  ${r.median <= 16.7 && r.p95 <= 25 ? 'met' : 'MISSED'}`,
    );
  }
} finally {
  await host.close();
}
