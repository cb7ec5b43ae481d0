// The charts' markup as the page parses it: every text escaped, each chart named by elements
// it holds, and the figures of the tables in both the SVG and the text equivalent.
import { describe, expect, it } from 'vitest';
import { dayLabel, dayNumber } from './calendarDays';
import { calendarMarkup, chartsMarkup, coverageMarkup, escapeMarkup, forecastMarkup } from './chartMarkup';
import type { ForecastDay } from './dueForecast';
import type { ReviewCalendar } from './reviewCalendar';

function parsed(markup: string): HTMLElement {
  const section = document.createElement('section');
  section.innerHTML = markup;
  return section;
}

const texts = (root: Element, selector: string) => [...root.querySelectorAll(selector)].map((e) => e.textContent);

describe('escaping', () => {
  it.each([
    ['Arrays & Hashing', 'Arrays &amp; Hashing'],
    ['<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
    [`"double" 'single'`, '&quot;double&quot; &#39;single&#39;'],
    ['plain', 'plain'],
  ])('%s', (text, escaped) => {
    expect(escapeMarkup(text)).toBe(escaped);
  });

  it('keeps category names as text, whatever they hold', () => {
    const hostile = ['<img src=x onerror=alert(1)>', '</text></svg><script>alert(1)</script>', `a" onclick="alert(1)`, 'Arrays & Hashing'];
    const root = parsed(coverageMarkup(hostile.map((category, i) => ({ category, solved: i, total: 4 }))));
    expect(root.querySelectorAll('img, script, [onclick]')).toHaveLength(0);
    expect(texts(root, '.chart-label')).toEqual(hostile);
    expect(texts(root, 'tbody th')).toEqual(hostile);
  });
});

describe('the charts as markup', () => {
  const today = dayNumber(new Date(2026, 11, 16));
  const days: ForecastDay[] = Array.from({ length: 14 }, (_v, i) => ({ day: today + i, count: [2, 0, 9][i] ?? 0, busy: i === 2 }));

  it('draws a bar and a value for each day with reviews, and lists every day', () => {
    const root = parsed(forecastMarkup(days));
    expect(root.querySelectorAll('rect.chart-track')).toHaveLength(14);
    expect(texts(root, '.chart-value')).toEqual(['2', '9']);
    expect(texts(root, '.chart-value-busy')).toEqual(['9']);
    expect(root.querySelectorAll('rect.chart-bar-busy')).toHaveLength(1);
    expect(texts(root, '.chart-axis')[0]).toBe('•');
    expect(texts(root, 'tbody th')[0]).toBe(`Today (${dayLabel(today)}), overdue included`);
    expect(texts(root, 'tbody td')).toEqual(days.map((d) => String(d.count)));
    expect(root.querySelector('#chart-forecast-summary')?.textContent).toBe(`11 reviews due in the next 14 days; busiest ${dayLabel(today + 2)}.`);
  });

  it("puts each day's expected minutes beside its count, in the picture and the table", () => {
    const timed = days.map((d, i) => ({ ...d, minutes: [25, 0, 140][i] ?? 0 }));
    const root = parsed(forecastMarkup(timed));
    expect(texts(root, '.chart-minutes')).toEqual(['25m', '140m']);
    expect(texts(root, 'thead th')).toEqual(['Day', 'Reviews due', 'Expected minutes']);
    expect(texts(root, 'tbody tr:first-child td')).toEqual(['2', '25']);
    expect(texts(root, 'tbody tr:nth-child(3) td')).toEqual(['9', '140']);
    expect(root.querySelector('#chart-forecast-summary')?.textContent).toBe(
      `11 reviews, about 165 minutes, due in the next 14 days; busiest ${dayLabel(today + 2)}.`,
    );
  });

  it('draws a cell per day of the calendar in its shade, a path for each shade', () => {
    const calendar: ReviewCalendar = {
      weeks: [
        [0, 1, 0, 0, 0, 2, 0].map((count, i) => ({ day: today - 8 + i, count, level: count * 2 })),
        [0, 0].map((count, i) => ({ day: today - 1 + i, count, level: 0 })),
      ],
      total: 3,
      activeDays: 2,
      busiest: { day: today - 3, count: 2, level: 4 },
      streak: 0,
    };
    const root = parsed(calendarMarkup(calendar));
    // Each cell's outline starts 2 along its top edge.
    const cells = (level: number) => [...(root.querySelector(`svg path.chart-cell-${level}`)?.getAttribute('d') ?? '').matchAll(/M(\d+) (\d+)/g)].map((m) => [Number(m[1]) - 2, Number(m[2])]);
    expect(root.querySelectorAll('svg path')).toHaveLength(3);
    expect(cells(0)).toEqual([[0, 0], [0, 24], [0, 36], [0, 48], [0, 72], [12, 0], [12, 12]]);
    expect(cells(2)).toEqual([[0, 12]]);
    expect(cells(4)).toEqual([[0, 60]]);
    expect(root.querySelector('.dashboard-streak')?.textContent).toBe('🔥 0 days streak');
    expect(root.querySelector('#chart-calendar-summary')?.textContent).toBe(`3 reviews on 2 days in the past year; the most, 2, on ${dayLabel(today - 3, true)}.`);
  });

  it('names each chart by elements it holds', () => {
    const calendar: ReviewCalendar = { weeks: [[{ day: today, count: 0, level: 0 }]], total: 0, activeDays: 0, busiest: null, streak: 0 };
    const root = parsed(chartsMarkup({ forecast: days, calendar, coverage: [{ category: 'Trees', solved: 0, total: 3 }] }));
    const images = [...root.querySelectorAll('svg[role="img"]')];
    expect(images).toHaveLength(3);
    for (const image of images) {
      const ids = image.getAttribute('aria-labelledby')!.split(' ');
      expect(ids.map((id) => root.querySelector(`#${id}`)?.textContent ?? null)).not.toContain(null);
    }
    expect(root.querySelector('#chart-calendar-summary')?.textContent).toBe('No reviews in the past year.');
    expect(root.querySelector('#chart-coverage-summary')?.textContent).toBe('0 of 3 catalogue questions solved.');
  });
});
