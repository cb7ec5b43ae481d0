// The dashboard's three charts as one piece of markup: their few hundred SVG and table
// elements are parsed natively in one go, far faster than a first render builds them node by
// node. Every text and attribute that is not a number of our own passes through escapeMarkup.
import { dayLabel, weekdayInitial } from './calendarDays';
import type { CategoryCoverage } from './categoryCoverage';
import type { ChartTables } from './chartTables';
import type { ForecastDay } from './dueForecast';
import { SHADE_LEVELS, type ReviewCalendar } from './reviewCalendar';

const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text made safe for element content and quoted attribute values. */
export function escapeMarkup(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ENTITIES[c]!);
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** A visually hidden table: its caption, column heads and rows of a row head and cells. */
function textTable(caption: string, heads: string[], rows: { head: string; cells: (number | string)[] }[]): string {
  let body = '';
  for (const row of rows) {
    body += `<tr><th scope="row">${escapeMarkup(row.head)}</th>`;
    for (const cell of row.cells) body += `<td>${cell}</td>`;
    body += '</tr>';
  }
  const head = heads.map((h) => `<th scope="col">${escapeMarkup(h)}</th>`).join('');
  return `<table class="visually-hidden"><caption>${escapeMarkup(caption)}</caption><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}

function note(id: string, text: string): string {
  return `<p id="${id}" class="dashboard-chart-note">${escapeMarkup(text)}</p>`;
}

export function forecastMarkup(days: ForecastDay[]): string {
  const max = Math.max(1, ...days.map((d) => d.count));
  const barWidth = 18;
  const step = 24;
  const top = 14;
  const height = 64;
  const busy = days.filter((d) => d.busy);
  const total = days.reduce((a, d) => a + d.count, 0);
  const timed = days.every((d) => d.minutes !== undefined);
  const totalMinutes = days.reduce((a, d) => a + (d.minutes ?? 0), 0);
  // The minutes take a line of their own under the day letters.
  const minutesLine = timed ? 11 : 0;
  let bars = '';
  days.forEach((d, i) => {
    const h = d.count === 0 ? 0 : Math.max(2, Math.round((d.count / max) * height));
    const x = i * step + (step - barWidth) / 2;
    bars += `<g><rect class="chart-track" x="${x}" y="${top}" width="${barWidth}" height="${height}" rx="3"/>`;
    if (h > 0) bars += `<rect class="${d.busy ? 'chart-bar chart-bar-busy' : 'chart-bar'}" x="${x}" y="${top + height - h}" width="${barWidth}" height="${h}" rx="3"/>`;
    if (d.count > 0) {
      bars += `<text class="${d.busy ? 'chart-value chart-value-busy' : 'chart-value'}" x="${x + barWidth / 2}" y="${top + height - h - 3}" text-anchor="middle">${d.count}</text>`;
    }
    bars += `<text class="${i === 0 ? 'chart-axis chart-axis-today' : 'chart-axis'}" x="${x + barWidth / 2}" y="${top + height + 12}" text-anchor="middle">${escapeMarkup(i === 0 ? '•' : weekdayInitial(d.day))}</text>`;
    if (timed && d.count > 0) {
      bars += `<text class="chart-minutes" x="${x + barWidth / 2}" y="${top + height + 12 + minutesLine}" text-anchor="middle">${d.minutes}m</text>`;
    }
    bars += '</g>';
  });
  const summary =
    total === 0
      ? 'No reviews due in the next 14 days.'
      : `${plural(total, 'review', 'reviews')}${timed ? `, about ${plural(totalMinutes, 'minute', 'minutes')},` : ''} due in the next 14 days${busy.length ? `; busiest ${busy.map((d) => dayLabel(d.day)).join(', ')}` : ''}.`;
  const rows = days.map((d, i) => ({
    head: i === 0 ? `Today (${dayLabel(d.day)}), overdue included` : dayLabel(d.day),
    cells: timed ? [d.count, d.minutes!] : [d.count],
  }));
  return (
    '<figure class="glass dashboard-chart" aria-labelledby="chart-forecast-title">' +
    '<figcaption id="chart-forecast-title" class="dashboard-chart-title">Next 14 days</figcaption>' +
    `<svg class="chart-svg" viewBox="0 0 ${days.length * step} ${top + height + 16 + minutesLine}" role="img" aria-labelledby="chart-forecast-title chart-forecast-summary">${bars}</svg>` +
    note('chart-forecast-summary', summary) +
    textTable('Reviews due per day', timed ? ['Day', 'Reviews due', 'Expected minutes'] : ['Day', 'Reviews due'], rows) +
    '</figure>'
  );
}

const CELL_STEP = 12;
const CELL_GAP = 2;
// A 10 by 10 cell with corners rounded by 2, drawn from 2 along its top edge.
const CELL_OUTLINE = 'h6a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2h-6a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2z';

export function calendarMarkup(calendar: ReviewCalendar): string {
  // One path per shade rather than an element per day: a year of cells is a few hundred
  // elements for the page to parse, five paths are five.
  const shades = Array.from({ length: SHADE_LEVELS + 1 }, () => '');
  calendar.weeks.forEach((week, w) => {
    week.forEach((c, d) => {
      shades[c.level] += `M${w * CELL_STEP + 2} ${d * CELL_STEP}${CELL_OUTLINE}`;
    });
  });
  const cells = shades.map((outline, level) => (outline ? `<path class="chart-cell-${level}" d="${outline}"/>` : '')).join('');
  const summary =
    calendar.total === 0
      ? 'No reviews in the past year.'
      : `${plural(calendar.total, 'review', 'reviews')} on ${plural(calendar.activeDays, 'day', 'days')} in the past year` +
        (calendar.busiest ? `; the most, ${calendar.busiest.count}, on ${dayLabel(calendar.busiest.day, true)}.` : '.');
  return (
    '<figure class="glass dashboard-chart" aria-labelledby="chart-calendar-title"><div class="dashboard-chart-head">' +
    '<figcaption id="chart-calendar-title" class="dashboard-chart-title">Past year</figcaption>' +
    `<p class="dashboard-streak"><span aria-hidden="true">🔥 </span>${escapeMarkup(`${plural(calendar.streak, 'day', 'days')} streak`)}</p></div>` +
    `<div class="chart-scroll"><svg class="chart-svg chart-calendar" viewBox="0 0 ${calendar.weeks.length * CELL_STEP - CELL_GAP} ${7 * CELL_STEP - CELL_GAP}"` +
    ` role="img" aria-labelledby="chart-calendar-title chart-calendar-summary">${cells}</svg></div>` +
    note('chart-calendar-summary', summary) +
    '</figure>'
  );
}

export function coverageMarkup(rows: CategoryCoverage[]): string {
  const rowHeight = 18;
  const labelWidth = 150;
  const barWidth = 150;
  const solved = rows.reduce((a, r) => a + r.solved, 0);
  const total = rows.reduce((a, r) => a + r.total, 0);
  let bars = '';
  rows.forEach((r, i) => {
    const y = i * rowHeight;
    const w = r.total === 0 ? 0 : Math.round((r.solved / r.total) * barWidth);
    bars += `<g><text class="chart-label" x="0" y="${y + 12}">${escapeMarkup(r.category)}</text>`;
    bars += `<rect class="chart-track" x="${labelWidth}" y="${y + 4}" width="${barWidth}" height="10" rx="5"/>`;
    if (w > 0) bars += `<rect class="${r.solved === r.total ? 'chart-bar chart-bar-full' : 'chart-bar'}" x="${labelWidth}" y="${y + 4}" width="${w}" height="10" rx="5"/>`;
    bars += `<text class="chart-value" x="${labelWidth + barWidth + 6}" y="${y + 12}">${r.solved}/${r.total}</text></g>`;
  });
  return (
    '<figure class="glass dashboard-chart" aria-labelledby="chart-coverage-title">' +
    '<figcaption id="chart-coverage-title" class="dashboard-chart-title">Coverage by category</figcaption>' +
    `<svg class="chart-svg" viewBox="0 0 ${labelWidth + barWidth + 44} ${rows.length * rowHeight}" role="img" aria-labelledby="chart-coverage-title chart-coverage-summary">${bars}</svg>` +
    note('chart-coverage-summary', `${solved} of ${total} catalogue questions solved.`) +
    textTable('Solved questions per category', ['Category', 'Solved', 'Total'], rows.map((r) => ({ head: r.category, cells: [r.solved, r.total] }))) +
    '</figure>'
  );
}

/** The three charts, in the order the dashboard shows them. */
export function chartsMarkup(tables: ChartTables): string {
  return forecastMarkup(tables.forecast) + calendarMarkup(tables.calendar) + coverageMarkup(tables.coverage);
}
