// How long today's reviews should take, and the median time by difficulty and by category
// over the last 90 days, from the times stored with reviews.
import { useMemo } from 'preact/hooks';
import { CATALOGUE, type ProgressMap, type Question } from '../../tracker';
import { medianTimes, medianTimesText, minutesEstimate, minutesFor, minutesTodayText, type TimeRow } from './reviewMinutes';
import './reviewTime.css';

/** "About 85 minutes of reviews today", for the questions due now. */
export function TodayMinutes({ due, progress, custom }: { due: readonly Question[]; progress: ProgressMap; custom: readonly Question[] }) {
  const minutes = useMemo(() => minutesFor(due, minutesEstimate([...CATALOGUE, ...custom], progress)), [due, progress, custom]);
  return <p class="dashboard-today-minutes">{minutesTodayText(minutes)}</p>;
}

function Rows({ heading, rows }: { heading: string; rows: TimeRow[] }) {
  return (
    <>
      <tr>
        <th scope="rowgroup" colSpan={3} class="review-time-group">
          {heading}
        </th>
      </tr>
      {rows.map((row) => (
        <tr key={`${heading}-${row.label}`}>
          <th scope="row">{row.label}</th>
          <td>{`${row.minutes} min`}</td>
          <td>{row.reviews}</td>
        </tr>
      ))}
    </>
  );
}

/** The median table; nothing until a review was timed in the window. */
export function MedianTimes({ progress, custom, now }: { progress: ProgressMap; custom: readonly Question[]; now: Date }) {
  const rows = useMemo(() => medianTimes([...CATALOGUE, ...custom], progress, now), [progress, custom, now]);
  if (rows.byDifficulty.length === 0) return null;
  return (
    <section class="glass dashboard-chart review-time" aria-labelledby="review-time-title">
      <h2 id="review-time-title" class="dashboard-chart-title">
        Time per review, last 90 days
      </h2>
      <table class="review-time-table" aria-describedby="review-time-summary">
        <thead>
          <tr>
            <th scope="col">Group</th>
            <th scope="col">Median</th>
            <th scope="col">Reviews</th>
          </tr>
        </thead>
        <tbody>
          <Rows heading="By difficulty" rows={rows.byDifficulty} />
          <Rows heading="By category" rows={rows.byCategory} />
        </tbody>
      </table>
      <p id="review-time-summary" class="dashboard-chart-note">
        {medianTimesText(rows)}
      </p>
    </section>
  );
}
