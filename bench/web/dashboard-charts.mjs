// Dashboard charts under load: the time to build the forecast, the past-year calendar and the
// coverage chart (tables and DOM, up to the commit; the page's own user-timing entry) and to
// the painted frame after it, from a progress map holding 3,500 custom questions beside the
// whole catalogue, each with a year of reviews.
//   node bench/web/dashboard-charts.mjs [--dir web/dist-test] [--rounds 7]
// Runs Debian's Chromium headless against the export served on 127.0.0.1. Prints figures; it
// passes or fails nothing.
import { parseRoundsArgs, seededPage, withChromium } from '../lib/chromium.mjs';
import { readFileSync } from 'node:fs';
import { quantiles } from '../lib/stats.mjs';

const CUSTOM_COUNT = 3500;
const DAY = 86_400_000;

/** Records for the 149 catalogue ids (1..3000 holds them all) and the custom ids. */
function progressMap(ids, now) {
  const map = {};
  ids.forEach((id, i) => {
    const history = [];
    for (let k = 0; k < 4; k++) {
      history.push({ date: new Date(now - ((i * 7 + k * 53) % 365) * DAY).toISOString(), rating: 'Medium', nextInterval: 3 });
    }
    map[String(id)] = {
      id,
      status: i % 11 === 0 ? 'solved' : 'reviewing',
      notes: '',
      solvedAt: history[0].date,
      nextReviewDate: new Date(now + ((i % 40) - 5) * DAY).toISOString(),
      interval: 3,
      reviewHistory: history,
    };
  });
  return map;
}

async function scenario(browser, baseUrl, name, map, rounds) {
  const page = await seededPage(browser, baseUrl, { 'lc-progress': JSON.stringify(map) });
  await page.addInitScript(() => {
    window.__chartsPainted = new Promise((done) => {
      new PerformanceObserver((list) => {
        const entry = list.getEntriesByName('mirevo-dashboard-charts').at(-1);
        if (!entry) return;
        window.__afterNextPaint().then((t) => done({ build: entry.duration, painted: t - entry.startTime }));
      }).observe({ entryTypes: ['measure'] });
    });
  });
  const build = [];
  const painted = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${baseUrl}/leetcode/tracker/`);
    const figures = await page.evaluate(() => window.__chartsPainted);
    build.push(figures.build);
    painted.push(figures.painted);
  }
  const cells = await page.locator('.dashboard-charts rect').count();
  await page.close();
  return { name, records: Object.keys(map).length, cells, build, painted };
}

const options = parseRoundsArgs(process.argv.slice(2), { rounds: 7 });
await withChromium(options.dir, async (browser, baseUrl) => {
  const now = Date.now();
  const catalogueIds = Array.from({ length: 3000 }, (_, i) => i + 1);
  const customIds = Array.from({ length: CUSTOM_COUNT }, (_, i) => 100_000 + i);
  const results = [
    await scenario(browser, baseUrl, 'catalogue ids', progressMap(catalogueIds.slice(0, 149), now), options.rounds),
    await scenario(browser, baseUrl, `+${CUSTOM_COUNT} custom`, progressMap([...catalogueIds.slice(0, 149), ...customIds], now), options.rounds),
  ];
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`dashboard charts (forecast, past year, coverage) from the progress map (ms), ${options.rounds} loads, load average ${load}`);
  console.log('scenario         records  svg rects  build min  median    p95   painted min  median    p95');
  for (const r of results) {
    const b = quantiles(r.build);
    const p = quantiles(r.painted);
    const f = (x, w) => x.toFixed(1).padStart(w);
    console.log(
      `${r.name.padEnd(15)}  ${String(r.records).padStart(7)}  ${String(r.cells).padStart(9)}` +
        `  ${f(b.min, 9)}  ${f(b.median, 6)}  ${f(b.p95, 5)}  ${f(p.min, 11)}  ${f(p.median, 6)}  ${f(p.p95, 5)}`,
    );
  }
  console.log(`target: the three charts built in under 20 ms with ${CUSTOM_COUNT} custom questions (build median)`);
});
