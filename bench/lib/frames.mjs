// What both frame-time benchmarks share: the pointer's path and the figures taken from the
// intervals between animation frames.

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

/** Point `step` of a figure of eight that sweeps the whole page, 40 px from its edges. */
export function figureEight(step, width, height) {
  const a = step / 40;
  return [width / 2 + (width / 2 - 40) * Math.sin(a), height / 2 + (height / 2 - 40) * Math.sin(2 * a) * 0.9];
}

export function frameStats(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {
    frames: intervals.length,
    median: at(0.5),
    p95: at(0.95),
    max: sorted.at(-1),
    dropped: intervals.filter((ms) => ms > DROPPED_MS).length,
  };
}
