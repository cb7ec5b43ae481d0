// Order statistics of a set of timings.

/** The smallest, the median, the 95th percentile and the largest of `samples`. */
export function quantiles(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { min: sorted[0], median: at(0.5), p95: at(0.95), max: sorted.at(-1) };
}
