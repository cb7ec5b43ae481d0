import { runQueued } from './operationQueue';
import { isPlainObject, isReviewEntry, progressMapView, progressRecordOf } from './progressShape';
import type { ProgressMap, ProgressRecord, Rating, ReviewEntry } from './progressTypes';
import { readReviewChoices } from './reviewSettings';
import { addDays, calculateNextInterval, nowTimestamp } from './scheduling';
import { PROGRESS_KEY } from './trackerKeys';
import { readTrackerEntry, writeTrackerValue, type TrackerRead } from './valueRouting';

type StoredMap = Record<string, unknown>;

function readStoredMap(): Promise<TrackerRead<StoredMap>> {
  return readTrackerEntry<StoredMap>(PROGRESS_KEY, {});
}

// The map comes from the same queued operation's read, so the write need not read it again.
async function writeRecord(read: TrackerRead<StoredMap>, record: ProgressRecord): Promise<ProgressRecord> {
  await writeTrackerValue(PROGRESS_KEY, { ...read.value, [String(record.id)]: record }, read);
  return record;
}

// Entries are only ever appended: even ones this build cannot read are written back as found.
function historyOf(prev: Record<string, unknown> | null): ReviewEntry[] {
  return Array.isArray(prev?.reviewHistory) ? (prev.reviewHistory as ReviewEntry[]) : [];
}

// The time goes in only when there is one, so an untimed entry keeps the shape older builds wrote.
function newEntry(date: string, rating: Rating, nextInterval: number, duration: number | null | undefined): ReviewEntry {
  const entry: ReviewEntry = { date, rating, nextInterval };
  if (typeof duration === 'number' && Number.isInteger(duration) && duration > 0) entry.duration = duration;
  return entry;
}

// Without an interval from the caller, the scheduler in force plans the review: the ladder
// from the last interval, the adaptive scheduler from the replayed history.
async function plannedInterval(prev: ProgressRecord, rating: Rating, now: Date): Promise<number> {
  const choices = await readReviewChoices();
  if (choices.scheduler === 'fsrs') {
    // Loaded on first use, so pages that never schedule do not carry the scheduler.
    const { fsrsIntervals } = await import('./fsrsScheduler');
    const history = Array.isArray(prev.reviewHistory) ? prev.reviewHistory.filter(isReviewEntry) : [];
    return fsrsIntervals(history, choices.desiredRetention, now)[rating];
  }
  return calculateNextInterval(typeof prev.interval === 'number' ? prev.interval : 1, rating);
}

export function getAllProgress(): Promise<ProgressMap> {
  return runQueued(async () => progressMapView((await readStoredMap()).value));
}

export function getProgress(questionId: number): Promise<ProgressRecord | null> {
  return runQueued(async () => progressRecordOf((await readStoredMap()).value[String(questionId)]));
}

// The solve is recorded as "Medium" whatever the user chose, unless a rating is given: the
// adaptive scheduler passes the chosen one, since its replay of the history starts from it.
export function markSolved(
  questionId: number,
  intervalDays: number,
  rating: Rating = 'Medium',
  duration: number | null = null,
): Promise<ProgressRecord> {
  return runQueued(async () => {
    const read = await readStoredMap();
    const stored = read.value[String(questionId)];
    const prev = isPlainObject(stored) ? stored : null;
    const now = nowTimestamp();
    return writeRecord(read, {
      id: questionId,
      status: 'reviewing',
      notes: typeof prev?.notes === 'string' ? prev.notes : '',
      solvedAt: typeof prev?.solvedAt === 'string' ? prev.solvedAt : now,
      nextReviewDate: addDays(intervalDays).toISOString(),
      interval: intervalDays,
      reviewHistory: [...historyOf(prev), newEntry(now, rating, intervalDays, duration)],
    });
  });
}

export function recordReview(
  questionId: number,
  rating: Rating,
  customInterval?: number,
  duration: number | null = null,
): Promise<ProgressRecord> {
  return runQueued(async () => {
    const read = await readStoredMap();
    const stored = read.value[String(questionId)];
    const now = nowTimestamp();
    const prev: ProgressRecord = isPlainObject(stored)
      ? (stored as unknown as ProgressRecord)
      : { id: questionId, status: 'reviewing', notes: '', solvedAt: now, nextReviewDate: null, interval: 1, reviewHistory: [] };
    const interval =
      typeof customInterval === 'number' && customInterval > 0
        ? customInterval
        : await plannedInterval(prev, rating, new Date(now));
    return writeRecord(read, {
      ...prev,
      interval,
      nextReviewDate: addDays(interval).toISOString(),
      reviewHistory: [...historyOf(isPlainObject(stored) ? stored : null), newEntry(now, rating, interval, duration)],
    });
  });
}

export function updateNotes(questionId: number, notes: string): Promise<void> {
  return runQueued(async () => {
    const read = await readStoredMap();
    const stored = read.value[String(questionId)];
    const record: ProgressRecord = isPlainObject(stored)
      ? { ...(stored as unknown as ProgressRecord), notes }
      : { id: questionId, status: 'not_started', notes, solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] };
    await writeRecord(read, record);
  });
}
