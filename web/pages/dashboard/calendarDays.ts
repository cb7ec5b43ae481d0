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
 * Local days `first` to `first + count - 1` laid out on the clock, for placing thousands of
 * stored timestamps. The pass over them runs once per page, before the engine optimises it,
 * so the app's own timestamps are placed by comparing them, as text, with the instants the
 * days start: text in that form sorts as the instants do. Nothing is parsed or allocated.
 */
export interface DayRange {
  count: number;
  /** When day `first + i` begins, as toISOString writes it; the last entry ends the range. */
  starts: string[];
  /** The same instants in milliseconds, for timestamps in other forms. */
  startsMs: Float64Array;
  /** The last digit of the first year the range touches (in UTC). */
  firstYearDigit: number;
  /** For each month from January of that year: its 1st as a day of the range (may be < 0). */
  months: Int32Array;
}

export function dayRange(first: number, count: number): DayRange {
  const startsMs = new Float64Array(count + 1);
  const starts: string[] = [];
  for (let i = 0; i <= count; i++) {
    startsMs[i] = dayStartMs(first + i);
    starts.push(new Date(startsMs[i]!).toISOString());
  }
  const firstYear = new Date(startsMs[0]!).getUTCFullYear();
  const lastYear = new Date(startsMs[count]!).getUTCFullYear();
  const months = new Int32Array((lastYear - firstYear + 1) * 12 + 1);
  for (let m = 0; m < months.length; m++) months[m] = Date.UTC(firstYear, m, 1) / DAY_MS - first;
  return { count, starts, startsMs, firstYearDigit: firstYear % 10, months };
}

// Building a Date from local fields costs a zone lookup of its own, many times that of reading
// an offset; a year of days is built by the latter unless a clock change is near.
/** The first instant of a local day. */
function dayStartMs(day: number): number {
  const midnight = day * DAY_MS;
  const guess = midnight + new Date(midnight).getTimezoneOffset() * 60_000;
  const at = new Date(guess);
  const local = at.getHours() + at.getMinutes() + at.getSeconds() + at.getMilliseconds() === 0;
  if (local && new Date(guess - 1).getDate() !== at.getDate()) return guess;
  const utc = new Date(midnight);
  return new Date(utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate()).getTime();
}

// What this app writes, Date.prototype.toISOString, with every field in its range. Such text
// compares as its instant does while the year has four digits.
const CANONICAL = /^\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}Z$/;
// Two digits' character codes, c1 * 10 + c2, less this are their value ('0' is 48).
const TWO_ZEROS = 48 * 11;

/**
 * Which day of the range holds a stored timestamp: its index, -1 before the range, `count`
 * after it, NaN when it does not parse.
 */
export function rangeDayOf(range: DayRange, timestamp: unknown): number {
  if (typeof timestamp !== 'string') return NaN;
  const t = timestamp;
  const { starts, count } = range;
  if (CANONICAL.test(t)) {
    if (t < starts[0]!) return -1;
    if (t >= starts[count]!) return count;
    // Inside the range the year is one of two, told apart by its last digit. A day past the
    // end of its month is left to Date.parse, which rolls it over.
    const month = ((t.charCodeAt(3) - 48 - range.firstYearDigit + 10) % 10) * 12 + t.charCodeAt(5) * 10 + t.charCodeAt(6) - TWO_ZEROS - 1;
    const date = t.charCodeAt(8) * 10 + t.charCodeAt(9) - TWO_ZEROS;
    const { months } = range;
    if (date <= 28 || date <= months[month + 1]! - months[month]!) {
      // The UTC day is the local one or a neighbour.
      let i = months[month]! + date - 1;
      if (i < 0) i = 0;
      else if (i >= count) i = count - 1;
      while (t < starts[i]!) i -= 1;
      while (t >= starts[i + 1]!) i += 1;
      return i;
    }
  }
  const ms = timestampMs(t);
  if (Number.isNaN(ms)) return NaN;
  const { startsMs } = range;
  if (ms < startsMs[0]!) return -1;
  if (ms >= startsMs[count]!) return count;
  let i = Math.min(count - 1, Math.max(0, Math.floor((ms - startsMs[0]!) / DAY_MS)));
  while (ms < startsMs[i]!) i -= 1;
  while (ms >= startsMs[i + 1]!) i += 1;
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
