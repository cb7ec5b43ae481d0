// Local calendar days as whole numbers, so day arithmetic ignores daylight-saving shifts:
// a day is its local year, month and day counted on the UTC calendar.
const DAY_MS = 86_400_000;

/** The local calendar day of an instant, as days since 1 January 1970. */
export function dayNumber(date: Date): number {
  return Math.round(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / DAY_MS);
}

// Local-time conversions dominate when thousands of timestamps are read, so the zone's offset
// is looked up once per quarter hour of UTC time (clock changes fall on such boundaries).
const QUARTER_MS = 900_000;
const offsets = new Map<number, number>();

function offsetMinutes(ms: number): number {
  const key = Math.floor(ms / QUARTER_MS);
  let offset = offsets.get(key);
  if (offset === undefined) {
    if (offsets.size > 100_000) offsets.clear();
    offset = new Date(key * QUARTER_MS).getTimezoneOffset();
    offsets.set(key, offset);
  }
  return offset;
}

/** The local calendar day of a stored timestamp, or null when it does not parse. */
export function timestampDay(timestamp: unknown): number | null {
  const ms = timestampMs(timestamp);
  return Number.isNaN(ms) ? null : instantDay(ms);
}

/** The local calendar day of an instant given in milliseconds. */
export function instantDay(ms: number): number {
  return Math.floor((ms - offsetMinutes(ms) * 60_000) / DAY_MS);
}

/**
 * The instants at which local days start: entry i starts day `first + i`, the last entry ends
 * the range. Thousands of timestamps are placed against these, so the zone is consulted once
 * per day rather than once per timestamp.
 */
export function dayStarts(first: number, count: number): Float64Array {
  const starts = new Float64Array(count + 1);
  const utc = new Date(first * DAY_MS);
  const [year, month, date] = [utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate()];
  for (let i = 0; i <= count; i++) starts[i] = new Date(year, month, date + i).getTime();
  return starts;
}

/** Which day of `starts` holds the instant: -1 before the range, starts.length - 1 after it. */
export function dayIndex(starts: Float64Array, ms: number): number {
  const end = starts.length - 1;
  if (!(ms >= starts[0]!)) return -1;
  if (ms >= starts[end]!) return end;
  // A local day is 23 to 25 hours long, so the estimate is at most one day off.
  let i = Math.min(end - 1, Math.floor((ms - starts[0]!) / DAY_MS));
  while (ms < starts[i]!) i -= 1;
  while (ms >= starts[i + 1]!) i += 1;
  return i;
}

/** The instant of a stored timestamp, or NaN when it does not parse. */
export function timestampMs(timestamp: unknown): number {
  return typeof timestamp === 'string' && timestamp !== '' ? Date.parse(timestamp) : NaN;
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

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// The pages are English throughout; these labels also spare the first chart the locale
// data's start-up cost.
/** "Wed, Dec 16" for a day number; with the year, "Wed, Dec 16, 2026". */
export function dayLabel(day: number, withYear = false): string {
  const date = new Date(day * DAY_MS);
  const text = `${WEEKDAYS[date.getUTCDay()]}, ${MONTHS[date.getUTCMonth()]} ${date.getUTCDate()}`;
  return withYear ? `${text}, ${date.getUTCFullYear()}` : text;
}

/** The weekday's initial. */
export function weekdayInitial(day: number): string {
  return WEEKDAYS[weekday(day)]!.charAt(0);
}
