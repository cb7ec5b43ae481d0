// The host's X window under Xvfb, driven with xdotool: who has the keyboard focus, and a
// pointer that sweeps across the page. There is no window manager here, so focus is set
// explicitly: left to itself X gives it to whichever window the pointer happens to be over.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { sweepPointer } from '../../e2e/lib/pointer.mjs';
import { findWindows } from '../../e2e/lib/x11.mjs';
import { frameStats, installRecorder } from './frames.mjs';
import { treeCpuSeconds } from './processTree.mjs';

const run = promisify(execFile);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Gives the keyboard focus to the X window `id` and waits until X has moved it. */
export async function focusWindow(id) {
  await run('xdotool', ['windowfocus', '--sync', id]);
}

/** Waits up to 20 s for a visible X window titled `title`; answers its id. */
export async function windowTitled(title) {
  for (let i = 0; i < 200; i++) {
    const [id] = await findWindows(title);
    if (id) return id;
    await sleep(100);
  }
  throw new Error(`no window titled "${title}" appeared`);
}

const OTHER_TITLE = 'mirevo-bench-other-window';

/**
 * Another application's window that takes the focus, as when the user works elsewhere with
 * the app's window still open beside it. Answers the function that closes it again.
 */
export async function focusAnotherWindow() {
  const other = spawn('xmessage', ['-title', OTHER_TITLE, '-geometry', '200x60+1300+1000', 'elsewhere'], { stdio: 'ignore' });
  try {
    await focusWindow(await windowTitled(OTHER_TITLE));
  } catch (e) {
    other.kill('SIGTERM');
    throw e;
  }
  return () => other.kill('SIGTERM');
}

/**
 * Intervals between animation frames in the host's page while the pointer sweeps its window
 * for `seconds`: the figures of frameStats, and `cpuPerFrame`, the CPU milliseconds the host's
 * process tree spent per frame (less swayed by other load on the machine than the intervals).
 * The recorder stops afterwards, so pages that share one document can each be measured in turn.
 */
export async function pointerFrameStats(host, windowId, seconds) {
  await host.execute(`(${installRecorder})();`);
  await sleep(500);
  await host.execute('window.__frameTimes.take();');
  const [width, height] = await host.execute('return [window.innerWidth, window.innerHeight];');
  const cpuBefore = treeCpuSeconds(host.hostPid);
  await sweepPointer(windowId, width, height, seconds);
  const cpu = treeCpuSeconds(host.hostPid) - cpuBefore;
  const times = await host.execute('const t = window.__frameTimes.take(); window.__frameTimes.stop(); return t;');
  const stats = frameStats(times.slice(1).map((t, i) => t - times[i]));
  return { ...stats, cpuPerFrame: (cpu * 1000) / Math.max(1, stats.frames) };
}
