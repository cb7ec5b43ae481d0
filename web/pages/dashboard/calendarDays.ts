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
 * stored timestamps. Times are whole seconds from the UTC start of day `base`: small integers,
 * which the engine keeps unboxed even in code it has not optimised yet, so placing a timestamp
 * allocates nothing and a large map causes no garbage collection of its own.
 */
export interface DayRange {
  count: number;
  /** The UTC day the seconds count from, the one before the first day. */
  base: number;
  /** When day `first + i` begins; the last entry ends the range. Zone offsets are whole seconds. */
  starts: Int32Array;
  /** The first year of `months`. */
  firstYear: number;
  /** Days from `base` to the 1st of each month from January of `firstYear`, and one past the last. */
  months: Int32Array;
}

export function dayRange(first: number, count: number): DayRange {
  const base = first - 1;
  const starts = new Int32Array(count + 1);
  const utc = new Date(first * DAY_MS);
  const [year, month, date] = [utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate()];
  for (let i = 0; i <= count; i++) starts[i] = (new Date(year, month, date + i).getTime() - base * DAY_MS) / 1000;
  // The UTC months the range's instants fall in; timestamps of other years take the slow path.
  const firstYear = new Date(base * DAY_MS).getUTCFullYear();
  const lastYear = new Date((first + count + 1) * DAY_MS).getUTCFullYear();
  const months = new Int32Array((lastYear - firstYear + 1) * 12 + 1);
  for (let m = 0; m < months.length; m++) months[m] = Date.UTC(firstYear, m, 1) / DAY_MS - base;
  return { count, base, starts, firstYear, months };
}

// What this app writes, Date.prototype.toISOString, with every field in its range; a day past
// the end of its month is left to Date.parse, which rolls it over.
const CANONICAL = /^\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}Z$/;
// Two digits' character codes, c1 * 10 + c2, less this are their value ('0' is 48).
const TWO_ZEROS = 48 * 11;
const FOUR_ZEROS = 48 * 1111;

/**
 * Which day of the range holds a stored timestamp: its index, -1 before the range, `count`
 * after it, NaN when it does not parse. The form the app writes is read digit by digit, in
 * few enough steps to stay cheap before the engine optimises the pass; any other goes
 * through Date.parse.
 */
export function rangeDayOf(range: DayRange, timestamp: unknown): number {
  if (typeof timestamp !== 'string') return NaN;
  let day = 0;
  let seconds = 0;
  let read = false;
  const t = timestamp;
  if (CANONICAL.test(t)) {
    const year = t.charCodeAt(0) * 1000 + t.charCodeAt(1) * 100 + t.charCodeAt(2) * 10 + t.charCodeAt(3) - FOUR_ZEROS;
    const m = (year - range.firstYear) * 12 + t.charCodeAt(5) * 10 + t.charCodeAt(6) - TWO_ZEROS - 1;
    const date = t.charCodeAt(8) * 10 + t.charCodeAt(9) - TWO_ZEROS;
    const { months } = range;
    if (m >= 0 && m < months.length - 1 && date <= months[m + 1]! - months[m]!) {
      day = months[m]! + date - 1;
      const hours = t.charCodeAt(11) * 10 + t.charCodeAt(12) - TWO_ZEROS;
      const minutes = t.charCodeAt(14) * 10 + t.charCodeAt(15) - TWO_ZEROS;
      seconds = day * 86_400 + hours * 3600 + minutes * 60 + t.charCodeAt(17) * 10 + t.charCodeAt(18) - TWO_ZEROS;
      read = true;
    }
  }
  if (!read) {
    const ms = timestampMs(t);
    if (Number.isNaN(ms)) return NaN;
    seconds = Math.floor(ms / 1000) - range.base * 86_400;
    day = Math.floor(seconds / 86_400);
  }
  const { starts, count } = range;
  if (seconds < starts[0]!) return -1;
  if (seconds >= starts[count]!) return count;
  // A local day starts within 14 hours of its UTC day, so the estimate is at most one off.
  let i = day - 1;
  if (i < 0) i = 0;
  else if (i >= count) i = count - 1;
  while (seconds < starts[i]!) i -= 1;
  while (seconds >= starts[i + 1]!) i += 1;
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
