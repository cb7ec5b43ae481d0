// The recap panel's status line for a progress record.
import { daysUntilReview, isDueToday, type ProgressRecord } from '../../tracker';

type RecapStatus =
  | { kind: 'not-started' }
  | { kind: 'due' }
  | { kind: 'in'; days: number }
  | { kind: 'none' };

/** Whether the record counts as solved at least once (so the button reads "Update Recap"). */
export function hasStarted(record: ProgressRecord | null): record is ProgressRecord {
  return record !== null && record.status !== 'not_started';
}

export function recapStatus(record: ProgressRecord | null): RecapStatus {
  if (!hasStarted(record)) return { kind: 'not-started' };
  if (isDueToday(record.nextReviewDate)) return { kind: 'due' };
  const days = daysUntilReview(record.nextReviewDate);
  return days === null ? { kind: 'none' } : { kind: 'in', days };
}

/** Review history pills are coloured by rating; anything unexpected takes the "Hard" colours. */
export function ratingTone(rating: string): 'easy' | 'medium' | 'hard' | 'forgot' {
  switch (rating) {
    case 'Easy':
      return 'easy';
    case 'Medium':
      return 'medium';
    case 'Forgot':
      return 'forgot';
    default:
      return 'hard';
  }
}
