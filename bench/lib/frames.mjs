// What both frame-time benchmarks share: the recorder of animation frames and the figures
// taken from the intervals between them (the pointer's path is e2e/lib/pointer.mjs).
import { quantiles } from './stats.mjs';

/** The framed pages, by name and route. */
export const FRAMED_PAGES = [
  ['showcase', '/leetcode/'],
  ['dashboard', '/leetcode/tracker/'],
  ['questions', '/leetcode/tracker/questions/'],
  ['detail', '/leetcode/tracker/questions/detail/?id=1'],
  ['settings', '/leetcode/tracker/settings/'],
];

// A 60 Hz display gives 16.7 ms; an interval longer than one and a half of those counts as a
// dropped frame.
export const DROPPED_MS = 25;

// In the page: the time of every animation frame, kept until taken, until stopped. It is
// self-contained, so its source can be sent to a page as `(${installRecorder})()`.
export function installRecorder() {
  const times = [];
  let running = true;
  const tick = (t) => {
    times.push(t);
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__frameTimes = { take: () => times.splice(0), stop: () => (running = false) };
}

export function frameStats(intervals) {
  return {
    frames: intervals.length,
    ...quantiles(intervals),
    dropped: intervals.filter((ms) => ms > DROPPED_MS).length,
  };
}
