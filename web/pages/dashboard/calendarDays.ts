// Local calendar days as whole numbers, so day arithmetic ignores daylight-saving shifts:
// a day is its local year, month and day counted on the UTC calendar.
const DAY_MS = 86_400_000;

/** The local calendar day of an instant, as days since 1 January 1970. */
export function dayNumber(date: Date): number {
  return Math.round(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / DAY_MS);
}

/** The local calendar day of a stored timestamp, or null when it does not parse. */
export function timestampDay(timestamp: unknown): number | null {
  const ms = timestampMs(timestamp);
  return Number.isNaN(ms) ? null : dayNumber(new Date(ms));
}

/**
 * Local days `first` to `first + count - 1` laid out on the clock, for placing thousands of
 * stored timestamps. The pass over them runs once per page, before the engine optimises it,
 * so the app's own timestamps are placed by reading their digits, without parsing them as
 * dates or allocating: day starts fall on whole minutes, so a timestamp's minute decides.
 */
interface DayRange {
  count: number;
  /** When day `first + i` begins, in milliseconds; the last entry ends the range. */
  startsMs: Float64Array;
  /** The same instants in minutes since the range's first UTC midnight. */
  startsMinute: Float64Array;
  /** False when some day starts off a whole minute (old local mean times): digits then mislead. */
  wholeMinutes: boolean;
  /** The first year the range touches (in UTC). */
  firstYear: number;
  /** For each month from January of that year: its 1st as a day of the range (may be < 0). */
  months: Int32Array;
}

/** Zones change their clocks months apart; a week between two readings misses no change. */
const OFFSET_STRIDE = 7;

/**
 * The zone's offset (as getTimezoneOffset gives it) at UTC midnight of days `first - 1` to
 * `first + count + 1`, entry i for day first - 1 + i. The zone is asked once a week, and day by
 * day only across a week whose two ends differ, instead of once for every day.
 */
function midnightOffsets(first: number, count: number): Float64Array {
  const offsets = new Float64Array(count + 3);
  // One Date reused as a probe: nothing allocated per reading.
  const probe = new Date(0);
  const offsetAt = (i: number) => (probe.setTime((first - 1 + i) * DAY_MS), probe.getTimezoneOffset());
  const last = offsets.length - 1;
  let from = 0;
  let before = offsetAt(0);
  offsets[0] = before;
  while (from < last) {
    const to = Math.min(last, from + OFFSET_STRIDE);
    const after = offsetAt(to);
    if (after === before) offsets.fill(after, from + 1, to + 1);
    else for (let i = from + 1; i <= to; i++) offsets[i] = i === to ? after : offsetAt(i);
    from = to;
    before = after;
  }
  return offsets;
}

export function dayRange(first: number, count: number): DayRange {
  const startsMs = new Float64Array(count + 1);
  const startsMinute = new Float64Array(count + 1);
  const offsets = midnightOffsets(first, count);
  // getTimezoneOffset gives whole minutes, so an offset is trusted once the Date constructor
  // has agreed with it (old local mean times were off by seconds).
  let trusted = NaN;
  let wholeMinutes = true;
  for (let i = 0; i <= count; i++) {
    const midnight = (first + i) * DAY_MS;
    const before = offsets[i]!;
    const at = offsets[i + 1]!;
    const after = offsets[i + 2]!;
    // With one offset from the day before to the day after, the day starts at midnight shifted
    // by it; near a clock change the Date constructor says where the day starts.
    const steady = before === at && at === after;
    let start = midnight + at * 60_000;
    if (!steady || at !== trusted) {
      start = localMidnight(first + i);
      if (steady && start === midnight + at * 60_000) trusted = at;
    }
    startsMs[i] = start;
    startsMinute[i] = (start - first * DAY_MS) / 60_000;
    if (!Number.isInteger(startsMinute[i])) wholeMinutes = false;
  }
  const firstYear = new Date(startsMs[0]!).getUTCFullYear();
  const lastYear = new Date(startsMs[count]!).getUTCFullYear();
  const months = new Int32Array((lastYear - firstYear + 1) * 12 + 1);
  for (let m = 0; m < months.length; m++) months[m] = Date.UTC(firstYear, m, 1) / DAY_MS - first;
  return { count, startsMs, startsMinute, wholeMinutes, firstYear, months };
}

/** The first instant of a local day, where the Date constructor puts it. */
function localMidnight(day: number): number {
  const utc = new Date(day * DAY_MS);
  return new Date(utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate()).getTime();
}

// What this app writes, Date.prototype.toISOString, with every field in its range.
const CANONICAL = /^\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}Z$/;
// Digits' character codes, less these, are their value ('0' is 48): two digits as c1 * 10 + c2,
// four as c1 * 1000 + c2 * 100 + c3 * 10 + c4.
const TWO_ZEROS = 48 * 11;
const FOUR_ZEROS = 48 * 1111;

/**
 * Which day of the range holds a stored timestamp: its index, -1 before the range, `count`
 * after it, NaN when it does not parse.
 */
export function rangeDayOf(range: DayRange, timestamp: unknown): number {
  if (typeof timestamp !== 'string') return NaN;
  const t = timestamp;
  if (range.wholeMinutes && CANONICAL.test(t)) {
    const { months, count } = range;
    const year = t.charCodeAt(0) * 1000 + t.charCodeAt(1) * 100 + t.charCodeAt(2) * 10 + t.charCodeAt(3) - FOUR_ZEROS;
    const month = (year - range.firstYear) * 12 + t.charCodeAt(5) * 10 + t.charCodeAt(6) - TWO_ZEROS - 1;
    if (month < 0) return -1;
    if (month >= months.length - 1) return count;
    // A day past the end of its month is left to Date.parse, which rolls it over.
    const date = t.charCodeAt(8) * 10 + t.charCodeAt(9) - TWO_ZEROS;
    if (date <= 28 || date <= months[month + 1]! - months[month]!) {
      const utcDay = months[month]! + date - 1;
      const minute = utcDay * 1440 + (t.charCodeAt(11) * 10 + t.charCodeAt(12) - TWO_ZEROS) * 60 + t.charCodeAt(14) * 10 + t.charCodeAt(15) - TWO_ZEROS;
      return dayIndex(range.startsMinute, count, minute, utcDay);
    }
  }
  const ms = timestampMs(t);
  if (Number.isNaN(ms)) return NaN;
  const { startsMs } = range;
  return dayIndex(startsMs, range.count, ms, Math.floor((ms - startsMs[0]!) / DAY_MS));
}

/** The day of `starts` holding `at`, searched from `guess`, a day or so away. */
function dayIndex(starts: Float64Array, count: number, at: number, guess: number): number {
  if (at < starts[0]!) return -1;
  if (at >= starts[count]!) return count;
  let i = guess < 0 ? 0 : guess >= count ? count - 1 : guess;
  while (at < starts[i]!) i -= 1;
  while (at >= starts[i + 1]!) i += 1;
  return i;
}

/** The instant of a stored timestamp, or NaN when it does not parse. */
function timestampMs(timestamp: unknown): number {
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
