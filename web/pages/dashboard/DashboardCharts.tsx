// Below the counters: reviews due over the next two weeks, the past year of reviews with the
// streak, and how much of each category is solved. Each chart is an SVG drawn from the progress
// map alone, named for assistive technology, with its figures also given as text.
import { useLayoutEffect, useMemo } from 'preact/hooks';
import { CATALOGUE, type ProgressMap } from '../../tracker';
import { chartsMarkup } from './chartMarkup';
import { chartTables } from './chartTables';
import './charts.css';

/** The three charts for one progress map at one instant. */
export function DashboardCharts({ progress, now }: { progress: ProgressMap; now: Date }) {
  const started = performance.now();
  // Markup rather than elements: see chartMarkup. Nothing in the charts takes input.
  const markup = useMemo(() => ({ __html: chartsMarkup(chartTables(CATALOGUE, progress, now)) }), [progress, now]);
  // A user-timing entry the benchmark reads: tables and DOM, up to the commit; once for each
  // build of the charts, not for renders that reuse one.
  useLayoutEffect(() => {
    performance.measure('mirevo-dashboard-charts', { start: started });
  }, [markup]);
  return <section class="dashboard-charts" aria-label="Reviews at a glance" dangerouslySetInnerHTML={markup} />;
}
