// Whole local calendar days as "YYYY-MM-DD": counting on days rather than on instants keeps a
// plan's arithmetic right across clock changes, when a day is 23 or 25 hours long.

/** The local calendar day of an instant. */
export function localDay(at: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

// A day's number on a clock without changes (UTC), so differences are whole days.
function dayNumber(day: string): number {
  const [y, m, d] = day.split('-').map(Number);
  return Date.UTC(y, m - 1, d) / 86_400_000;
}

export function addCalendarDays(day: string, days: number): string {
  const date = new Date((dayNumber(day) + days) * 86_400_000);
  return date.toISOString().slice(0, 10);
}

/** Days from `from` to `to`: 0 for the same day, negative when `to` is earlier. */
export function daysBetween(from: string, to: string): number {
  return dayNumber(to) - dayNumber(from);
}

/** The local day a stored timestamp fell on, or null when it is not a time. */
export function localDayOf(timestamp: unknown): string | null {
  if (typeof timestamp !== 'string' || timestamp === '') return null;
  const instant = Date.parse(timestamp);
  return Number.isNaN(instant) ? null : localDay(new Date(instant));
}
