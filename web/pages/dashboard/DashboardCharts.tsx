// Below the counters: reviews due over the next two weeks, the past year of reviews with the
// streak, and how much of each category is solved. Each chart is an SVG drawn from the progress
// map alone, named for assistive technology, with its figures also given as text.
import { useLayoutEffect, useMemo } from 'preact/hooks';
import { CATALOGUE, type ProgressMap, type Question } from '../../tracker';
import { chartsMarkup } from './chartMarkup';
import { chartTables } from './chartTables';
import './charts.css';

// User-timing marks the benchmark reads, for the wall-clock and the thread's own time between
// them: tables and DOM, up to the commit; once for each build of the charts, not for renders
// that reuse one.
const BUILD_START = 'mirevo-dashboard-charts-start';
const BUILD_END = 'mirevo-dashboard-charts-end';

/** The three charts for one progress map at one instant. */
export function DashboardCharts({ progress, now, custom = [] }: { progress: ProgressMap; now: Date; custom?: readonly Question[] }) {
  // Markup rather than elements: see chartMarkup. Nothing in the charts takes input.
  const markup = useMemo(() => {
    performance.mark(BUILD_START);
    return { __html: chartsMarkup(chartTables(CATALOGUE, progress, now, custom)) };
  }, [progress, now, custom]);
  useLayoutEffect(() => {
    performance.mark(BUILD_END);
    performance.measure('mirevo-dashboard-charts', BUILD_START, BUILD_END);
  }, [markup]);
  return <section class="dashboard-charts" aria-label="Reviews at a glance" dangerouslySetInnerHTML={markup} />;
}
