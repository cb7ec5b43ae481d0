// Local calendar days as whole numbers, so day arithmetic ignores daylight-saving shifts:
// a day is its local year, month and day counted on the UTC calendar.
const DAY_MS = 86_400_000;

/** The local calendar day of an instant, as days since 1 January 1970. */
export function dayNumber(date: Date): number {
  return Math.round(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / DAY_MS);
}

/** The local calendar day of a stored timestamp, or null when it does not parse. */
export function timestampDay(timestamp: unknown): number | null {
  if (typeof timestamp !== 'string' || timestamp === '') return null;
  const ms = Date.parse(timestamp);
  return Number.isNaN(ms) ? null : dayNumber(new Date(ms));
}

/** Local noon of a day number: a time every local day has, whatever its clock changes. */
export function dayDate(day: number): Date {
  const utc = new Date(day * DAY_MS);
  return new Date(utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate(), 12);
}

/** Day of the week of a day number, 0 for Sunday. */
export function weekday(day: number): number {
  return new Date(day * DAY_MS).getUTCDay();
}

/** The day as YYYY-MM-DD, for keys and machine-readable dates. */
export function dayIso(day: number): string {
  return new Date(day * DAY_MS).toISOString().slice(0, 10);
}
