import type { ProgressMap, ProgressRecord, ReviewEntry } from './progressTypes';

// Stored data may have been edited by hand or written by an older build; pages get only
// records they can show, and writes keep every member they do not touch.

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isTimestampOrNull(value: unknown): value is string | null {
  return value === null || typeof value === 'string';
}

export function isReviewEntry(value: unknown): value is ReviewEntry {
  return (
    isPlainObject(value) &&
    typeof value.date === 'string' &&
    typeof value.rating === 'string' &&
    typeof value.nextInterval === 'number'
  );
}

export function isProgressRecord(value: unknown): value is ProgressRecord {
  return (
    isPlainObject(value) &&
    typeof value.id === 'number' &&
    typeof value.status === 'string' &&
    typeof value.notes === 'string' &&
    isTimestampOrNull(value.solvedAt) &&
    isTimestampOrNull(value.nextReviewDate) &&
    typeof value.interval === 'number' &&
    Array.isArray(value.reviewHistory)
  );
}

// The record as pages see it: unreadable history entries are left out of the view.
function viewOf(record: ProgressRecord): ProgressRecord {
  const history = record.reviewHistory.filter(isReviewEntry);
  return history.length === record.reviewHistory.length ? record : { ...record, reviewHistory: history };
}

export function progressRecordOf(value: unknown): ProgressRecord | null {
  return isProgressRecord(value) ? viewOf(value) : null;
}

export function progressMapView(stored: Record<string, unknown>): ProgressMap {
  const map: ProgressMap = {};
  for (const [id, value] of Object.entries(stored)) {
    const record = progressRecordOf(value);
    if (record) map[id] = record;
  }
  return map;
}

/** An entry's stored time in whole seconds, or null when it has none this build can use. */
export function entryDuration(entry: unknown): number | null {
  const duration = isPlainObject(entry) ? entry.duration : undefined;
  return typeof duration === 'number' && Number.isFinite(duration) && duration > 0 ? Math.round(duration) : null;
}
