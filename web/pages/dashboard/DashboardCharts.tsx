// Below the counters: reviews due over the next two weeks, the past year of reviews with the
// streak, and how much of each category is solved. Each chart is an SVG drawn from the progress
// map alone, named for assistive technology, with its figures also given as text.
import { useLayoutEffect, useMemo } from 'preact/hooks';
import { CATALOGUE, type ProgressMap } from '../../tracker';
import { dayLabel, weekdayInitial } from './calendarDays';
import type { CategoryCoverage } from './categoryCoverage';
import { chartTables } from './chartTables';
import type { ForecastDay } from './dueForecast';
import type { ReviewCalendar } from './reviewCalendar';
import './charts.css';

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

function ForecastChart({ days }: { days: ForecastDay[] }) {
  const max = Math.max(1, ...days.map((d) => d.count));
  const barWidth = 18;
  const step = 24;
  const top = 14;
  const height = 64;
  const busy = days.filter((d) => d.busy);
  const total = days.reduce((a, d) => a + d.count, 0);
  return (
    <figure class="glass dashboard-chart" aria-labelledby="chart-forecast-title">
      <figcaption id="chart-forecast-title" class="dashboard-chart-title">
        Next 14 days
      </figcaption>
      <svg class="chart-svg" viewBox={`0 0 ${days.length * step} ${top + height + 16}`} role="img" aria-labelledby="chart-forecast-title chart-forecast-summary">
        {days.map((d, i) => {
          const h = d.count === 0 ? 0 : Math.max(2, Math.round((d.count / max) * height));
          const x = i * step + (step - barWidth) / 2;
          return (
            <g key={d.day}>
              <rect class="chart-track" x={x} y={top} width={barWidth} height={height} rx={3} />
              {h > 0 && <rect class={d.busy ? 'chart-bar chart-bar-busy' : 'chart-bar'} x={x} y={top + height - h} width={barWidth} height={h} rx={3} />}
              {d.count > 0 && (
                <text class={d.busy ? 'chart-value chart-value-busy' : 'chart-value'} x={x + barWidth / 2} y={top + height - h - 3} text-anchor="middle">
                  {d.count}
                </text>
              )}
              <text class={i === 0 ? 'chart-axis chart-axis-today' : 'chart-axis'} x={x + barWidth / 2} y={top + height + 12} text-anchor="middle">
                {i === 0 ? '•' : weekdayInitial(d.day)}
              </text>
            </g>
          );
        })}
      </svg>
      <p id="chart-forecast-summary" class="dashboard-chart-note">
        {total === 0
          ? 'No reviews due in the next 14 days.'
          : `${plural(total, 'review', 'reviews')} due in the next 14 days${busy.length ? `; busiest ${busy.map((d) => dayLabel(d.day)).join(', ')}` : ''}.`}
      </p>
      <table class="visually-hidden">
        <caption>Reviews due per day</caption>
        <thead>
          <tr>
            <th scope="col">Day</th>
            <th scope="col">Reviews due</th>
          </tr>
        </thead>
        <tbody>
          {days.map((d, i) => (
            <tr key={d.day}>
              <th scope="row">{i === 0 ? `Today (${dayLabel(d.day)}), overdue included` : dayLabel(d.day)}</th>
              <td>{d.count}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </figure>
  );
}

const CELL = 10;
const CELL_GAP = 2;
const CELL_STEP = CELL + CELL_GAP;

// A year of cells is the bulk of the charts' elements: written as one piece of markup the
// browser parses natively, rather than element by element. It holds only numbers and fixed
// class names.
function calendarCells(calendar: ReviewCalendar): string {
  let markup = '';
  calendar.weeks.forEach((week, w) => {
    week.forEach((c, d) => {
      markup += `<rect class="chart-cell-${c.level}" x="${w * CELL_STEP}" y="${d * CELL_STEP}" width="${CELL}" height="${CELL}" rx="2" data-count="${c.count}"/>`;
    });
  });
  return markup;
}

function CalendarChart({ calendar }: { calendar: ReviewCalendar }) {
  const gap = CELL_GAP;
  const step = CELL_STEP;
  const cells = useMemo(() => ({ __html: calendarCells(calendar) }), [calendar]);
  const summary =
    calendar.total === 0
      ? 'No reviews in the past year.'
      : `${plural(calendar.total, 'review', 'reviews')} on ${plural(calendar.activeDays, 'day', 'days')} in the past year` +
        (calendar.busiest ? `; the most, ${calendar.busiest.count}, on ${dayLabel(calendar.busiest.day, true)}.` : '.');
  return (
    <figure class="glass dashboard-chart" aria-labelledby="chart-calendar-title">
      <div class="dashboard-chart-head">
        <figcaption id="chart-calendar-title" class="dashboard-chart-title">
          Past year
        </figcaption>
        <p class="dashboard-streak">
          <span aria-hidden="true">🔥 </span>
          {`${plural(calendar.streak, 'day', 'days')} streak`}
        </p>
      </div>
      <div class="chart-scroll">
        <svg
          class="chart-svg chart-calendar"
          viewBox={`0 0 ${calendar.weeks.length * step - gap} ${7 * step - gap}`}
          role="img"
          aria-labelledby="chart-calendar-title chart-calendar-summary"
          dangerouslySetInnerHTML={cells}
        />
      </div>
      <p id="chart-calendar-summary" class="dashboard-chart-note">
        {summary}
      </p>
    </figure>
  );
}

function CoverageChart({ rows }: { rows: CategoryCoverage[] }) {
  const rowHeight = 18;
  const labelWidth = 150;
  const barWidth = 150;
  const solved = rows.reduce((a, r) => a + r.solved, 0);
  const total = rows.reduce((a, r) => a + r.total, 0);
  return (
    <figure class="glass dashboard-chart" aria-labelledby="chart-coverage-title">
      <figcaption id="chart-coverage-title" class="dashboard-chart-title">
        Coverage by category
      </figcaption>
      <svg class="chart-svg" viewBox={`0 0 ${labelWidth + barWidth + 44} ${rows.length * rowHeight}`} role="img" aria-labelledby="chart-coverage-title chart-coverage-summary">
        {rows.map((r, i) => {
          const y = i * rowHeight;
          const w = r.total === 0 ? 0 : Math.round((r.solved / r.total) * barWidth);
          return (
            <g key={r.category}>
              <text class="chart-label" x={0} y={y + 12}>
                {r.category}
              </text>
              <rect class="chart-track" x={labelWidth} y={y + 4} width={barWidth} height={10} rx={5} />
              {w > 0 && <rect class={r.solved === r.total ? 'chart-bar chart-bar-full' : 'chart-bar'} x={labelWidth} y={y + 4} width={w} height={10} rx={5} />}
              <text class="chart-value" x={labelWidth + barWidth + 6} y={y + 12}>
                {`${r.solved}/${r.total}`}
              </text>
            </g>
          );
        })}
      </svg>
      <p id="chart-coverage-summary" class="dashboard-chart-note">
        {`${solved} of ${total} catalogue questions solved.`}
      </p>
      <table class="visually-hidden">
        <caption>Solved questions per category</caption>
        <thead>
          <tr>
            <th scope="col">Category</th>
            <th scope="col">Solved</th>
            <th scope="col">Total</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={r.category}>
              <th scope="row">{r.category}</th>
              <td>{r.solved}</td>
              <td>{r.total}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </figure>
  );
}

/** The three charts for one progress map at one instant. */
export function DashboardCharts({ progress, now }: { progress: ProgressMap; now: Date }) {
  const started = performance.now();
  const tables = useMemo(() => chartTables(CATALOGUE, progress, now), [progress, now]);
  // A user-timing entry the benchmark reads: tables and DOM, up to the commit.
  useLayoutEffect(() => {
    performance.measure('mirevo-dashboard-charts', { start: started });
  });
  return (
    <section class="dashboard-charts" aria-label="Reviews at a glance">
      <ForecastChart days={tables.forecast} />
      <CalendarChart calendar={tables.calendar} />
      <CoverageChart rows={tables.coverage} />
    </section>
  );
}
