// A record under review with one review behind it, for tests that only care about its dates.
import type { ProgressRecord } from '../progressTypes';

export function reviewingRecord(id: number, solvedAt: string, nextReviewDate: string, interval = 3): ProgressRecord {
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt,
    nextReviewDate,
    interval,
    reviewHistory: [{ date: solvedAt, rating: 'Medium', nextInterval: interval }],
  };
}
