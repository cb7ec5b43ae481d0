// The X pointer swept across a window under Xvfb, as a user's hand would move it: the path
// the frame benchmarks and the window tests share.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** Point `step` of a figure of eight that sweeps the whole page, 40 px from its edges. */
export function figureEight(step, width, height) {
  const a = step / 40;
  return [width / 2 + (width / 2 - 40) * Math.sin(a), height / 2 + (height / 2 - 40) * Math.sin(2 * a) * 0.9];
}

/** Sweeps the X pointer over the window in a figure of eight for `seconds`, a move per 8 ms. */
export async function sweepPointer(windowId, width, height, seconds) {
  const steps = Math.round((seconds * 1000) / 8);
  const args = [];
  for (let step = 0; step < steps; step++) {
    const [x, y] = figureEight(step, width, height).map(Math.round);
    args.push('mousemove', '--window', windowId, String(x), String(y), 'sleep', '0.008');
  }
  await run('xdotool', args, { maxBuffer: 1 << 20 });
}
