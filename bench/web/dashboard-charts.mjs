// Dashboard charts under load: the time to build the forecast, the past-year calendar and the
// coverage chart (tables and DOM, up to the commit, between the page's own user-timing marks)
// and to the painted frame after it, from a progress map holding 3,500 custom questions beside
// the whole catalogue, each with a year of reviews. Each build is given twice: on the clock,
// and as the page thread's own time (from a trace of the marks), which leaves out the time the
// thread waits while Chromium's compositor, rasteriser and compilers hold this machine's cores.
//   node bench/web/dashboard-charts.mjs [--dir web/dist-test] [--rounds 15] [--no-blur]
// --no-blur takes the glass panels' backdrop blur away: without a GPU, Chromium composites the
// blur in software, on a core the page's thread then shares less of.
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

/** Wall-clock and thread time of each build, in ms, from the marks in a Chromium trace. */
function buildTimes(trace) {
  const marks = (name) => JSON.parse(trace).traceEvents.filter((e) => e.name === name && e.tts !== undefined);
  const starts = marks('mirevo-dashboard-charts-start');
  const ends = marks('mirevo-dashboard-charts-end');
  if (starts.length !== ends.length) throw new Error(`${starts.length} builds started, ${ends.length} ended`);
  return starts.map((start, i) => ({ wall: (ends[i].ts - start.ts) / 1000, thread: (ends[i].tts - start.tts) / 1000 }));
}

async function scenario(browser, baseUrl, name, map, { rounds, blur }) {
  const page = await seededPage(browser, baseUrl, { 'lc-progress': JSON.stringify(map) });
  if (!blur) {
    await page.addInitScript(() => {
      const style = document.createElement('style');
      style.textContent = '*{-webkit-backdrop-filter:none!important;backdrop-filter:none!important}';
      document.addEventListener('DOMContentLoaded', () => document.head.append(style));
    });
  }
  await page.addInitScript(() => {
    window.__chartsPainted = new Promise((done) => {
      new PerformanceObserver((list) => {
        const entry = list.getEntriesByName('mirevo-dashboard-charts').at(-1);
        if (!entry) return;
        window.__afterNextPaint().then((t) => done({ painted: t - entry.startTime - entry.duration, shown: t }));
      }).observe({ entryTypes: ['measure'] });
    });
  });
  const painted = [];
  const shown = [];
  // Only the user-timing category: its marks carry the thread's clock, and little else is traced.
  await browser.startTracing(page, { categories: ['blink.user_timing'] });
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${baseUrl}/leetcode/tracker/`);
    const figures = await page.evaluate(() => window.__chartsPainted);
    painted.push(figures.painted);
    shown.push(figures.shown);
  }
  const builds = buildTimes((await browser.stopTracing()).toString());
  const cells = await page.evaluate(() =>
    [...document.querySelectorAll('.dashboard-charts .chart-calendar path')].reduce((n, p) => n + p.getAttribute('d').split('M').length - 1, 0),
  );
  await page.close();
  return { name, records: Object.keys(map).length, cells, wall: builds.map((b) => b.wall), thread: builds.map((b) => b.thread), painted, shown };
}

const args = process.argv.slice(2);
const blur = !args.includes('--no-blur');
const options = { ...parseRoundsArgs(args.filter((a) => a !== '--no-blur'), { rounds: 15 }), blur };
await withChromium(options.dir, async (browser, baseUrl) => {
  const now = Date.now();
  const catalogueIds = Array.from({ length: 3000 }, (_, i) => i + 1);
  const customIds = Array.from({ length: CUSTOM_COUNT }, (_, i) => 100_000 + i);
  const results = [
    await scenario(browser, baseUrl, 'catalogue ids', progressMap(catalogueIds.slice(0, 149), now), options),
    await scenario(browser, baseUrl, `+${CUSTOM_COUNT} custom`, progressMap([...catalogueIds.slice(0, 149), ...customIds], now), options),
  ];
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const f = (x, w) => x.toFixed(1).padStart(w);
  const row = (samples) => {
    const q = quantiles(samples);
    return `${f(q.min, 6)} ${f(q.median, 6)} ${f(q.p95, 6)}`;
  };
  const look = blur ? 'with glass blur' : 'without glass blur';
  console.log(`dashboard charts (forecast, past year, coverage) from the progress map (ms), ${look}, ${options.rounds} loads, load average ${load}`);
  console.log('                                       build, clock         build, thread        then painted   shown after');
  console.log('scenario         records  calendar     min median    p95     min median    p95     median          load, median');
  for (const r of results) {
    console.log(
      `${r.name.padEnd(15)}  ${String(r.records).padStart(7)}  ${String(r.cells).padStart(8)}  ${row(r.wall)}  ${row(r.thread)}  ${f(quantiles(r.painted).median, 9)}  ${f(quantiles(r.shown).median, 12)}`,
    );
  }
  console.log(`target: the three charts built in under 20 ms with ${CUSTOM_COUNT} custom questions (build median)`);
});
