// "Import from another tracker...": a review-log CSV (card_id,review_time,review_rating,
// review_state,review_duration; card ids are question ids or slugs) or a plain CSV of
// slug,date,rating, read whole into tracker values that the data import's merge then joins.
import type { Question } from './questionTypes';
import type { Rating, ReviewEntry } from './progressTypes';
import { calculateNextInterval } from './scheduling';
import type { TrackerValues } from './trackerFile';

const RATING_OF_GRADE: Readonly<Record<string, Rating>> = { '1': 'Forgot', '2': 'Hard', '3': 'Medium', '4': 'Easy' };
const RATING_NAMES: Readonly<Record<string, Rating>> = { forgot: 'Forgot', again: 'Forgot', hard: 'Hard', medium: 'Medium', good: 'Medium', easy: 'Easy' };
const REVIEW_LOG_COLUMNS = ['card_id', 'review_time', 'review_rating', 'review_state', 'review_duration'];
const DAY_MS = 86_400_000;
// Reviews from before any such tool existed or far in the future are typing errors.
const EARLIEST = Date.UTC(2000, 0, 1);
const LATEST = Date.UTC(2200, 0, 1);

export interface OtherTrackerReading {
  values: TrackerValues;
  reviews: number;
  questions: number;
  duplicates: number;
  /** "line 4: no question "foo-bar"", kept out of the import. */
  skipped: string[];
}

type Read = { ok: true; reading: OtherTrackerReading } | { ok: false; error: string };

interface Review {
  id: number;
  at: number;
  rating: Rating;
  duration: number | null;
}

function splitLine(line: string): string[] {
  return line.split(',').map((cell) => cell.trim().replace(/^"(.*)"$/, '$1').trim());
}

function questionFinder(questions: readonly Question[]): (card: string) => number | null {
  const bySlug = new Map<string, number>();
  const ids = new Set<number>();
  for (const q of questions) {
    bySlug.set(q.slug.toLowerCase(), q.id);
    ids.add(q.id);
  }
  return (card) => {
    if (/^\d+$/.test(card)) return ids.has(Number(card)) ? Number(card) : null;
    return bySlug.get(card.toLowerCase()) ?? null;
  };
}

function dateOf(text: string): number {
  // A bare day counts at local noon, so it stays that day in the zone it was written in.
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (day) {
    const date = new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3]), 12);
    return date.getMonth() === Number(day[2]) - 1 ? date.getTime() : Number.NaN;
  }
  return /^\d{4}-\d{2}-\d{2}T/.test(text) ? Date.parse(text) : Number.NaN;
}

function ratingOf(text: string): Rating | null {
  return RATING_OF_GRADE[text] ?? RATING_NAMES[text.toLowerCase()] ?? null;
}

/** Reads the file whole; a line it cannot read stops it with a text naming the line. */
export function readOtherTracker(text: string, questions: readonly Question[]): Read {
  const lines = text.replace(/^\uFEFF/, '').split(/\r\n|\n|\r/);
  const find = questionFinder(questions);
  let format: 'log' | 'plain' | null = null;
  const reviews: Review[] = [];
  const skipped: string[] = [];
  for (const [index, raw] of lines.entries()) {
    const number = index + 1;
    if (raw.trim() === '') continue;
    const cells = splitLine(raw);
    const head = cells.map((c) => c.toLowerCase());
    if (format === null) {
      if (REVIEW_LOG_COLUMNS.every((c, i) => head[i] === c)) {
        format = 'log';
        continue;
      }
      if (head.join(',') === 'slug,date,rating') {
        format = 'plain';
        continue;
      }
      if (cells.length === 5) format = 'log';
      else if (cells.length === 3) format = 'plain';
      else return { ok: false, error: `Line ${number} is neither a review log (card_id,review_time,review_rating,review_state,review_duration) nor slug,date,rating.` };
    }
    const expected = format === 'log' ? 5 : 3;
    if (cells.length !== expected) return { ok: false, error: `Line ${number} has ${cells.length} fields, not ${expected}.` };
    const [card, when, grade] = cells as [string, string, string];
    const at = format === 'log' ? (/^\d+$/.test(when) ? Number(when) : Number.NaN) : dateOf(when);
    if (Number.isNaN(at) || at < EARLIEST || at > LATEST) {
      return { ok: false, error: `Line ${number}: "${when}" is not ${format === 'log' ? 'a time in milliseconds' : 'a date (YYYY-MM-DD)'}.` };
    }
    const rating = ratingOf(grade);
    if (rating === null) return { ok: false, error: `Line ${number}: "${grade}" is not a rating (1 to 4, or Forgot, Hard, Medium, Easy).` };
    let duration: number | null = null;
    if (format === 'log') {
      const ms = cells[4]!;
      if (!/^\d+(\.\d+)?$/.test(ms)) return { ok: false, error: `Line ${number}: "${ms}" is not a duration in milliseconds.` };
      const seconds = Math.round(Number(ms) / 1000);
      duration = seconds > 0 ? seconds : null;
    }
    const id = card === '' ? null : find(card);
    if (id === null) {
      skipped.push(`line ${number}: no question "${card}"`);
      continue;
    }
    reviews.push({ id, at, rating, duration });
  }
  if (format === null) return { ok: false, error: 'The file holds no reviews.' };
  return { ok: true, reading: recordsOf(reviews, skipped) };
}

function recordsOf(reviews: Review[], skipped: string[]): OtherTrackerReading {
  const byId = new Map<number, Review[]>();
  for (const review of reviews) {
    const list = byId.get(review.id);
    if (list) list.push(review);
    else byId.set(review.id, [review]);
  }
  const progress: Record<string, unknown> = {};
  let duplicates = 0;
  let count = 0;
  for (const [id, list] of byId) {
    list.sort((a, b) => a.at - b.at);
    const history: ReviewEntry[] = [];
    let interval = 0;
    let lastAt = Number.NaN;
    for (const review of list) {
      // One review is one instant, as the merge counts them.
      if (review.at === lastAt) {
        duplicates += 1;
        continue;
      }
      lastAt = review.at;
      interval = calculateNextInterval(interval, review.rating);
      const entry: ReviewEntry = { date: new Date(review.at).toISOString(), rating: review.rating, nextInterval: interval };
      if (review.duration !== null) entry.duration = review.duration;
      history.push(entry);
    }
    count += history.length;
    const last = history[history.length - 1]!;
    progress[String(id)] = {
      id,
      status: 'reviewing',
      notes: '',
      solvedAt: history[0]!.date,
      nextReviewDate: new Date(Date.parse(last.date) + interval * DAY_MS).toISOString(),
      interval,
      reviewHistory: history,
    };
  }
  return { values: { 'lc-progress': progress }, reviews: count, questions: byId.size, duplicates, skipped };
}
