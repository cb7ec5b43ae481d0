// The review members of the settings record: which scheduler plans the next review, the
// recall rate the adaptive one aims for, and interview mode. All three are optional in the
// stored record, so files written before they existed read as the defaults.
import { isPlainObject } from './progressShape';
import type { Rating } from './progressTypes';

export type SchedulerKind = 'fixed' | 'fsrs';

export interface ReviewChoices {
  scheduler: SchedulerKind;
  /** Share of reviews the adaptive scheduler aims to have recalled, 0.70 to 0.97. */
  desiredRetention: number;
  /** Hide category, topics and difficulty of a question whose review is due. */
  interviewMode: boolean;
}

/**
 * The ratings each scheduler offers, in the order the schedule dialog shows them from left to
 * right; its number keys follow this order (1 is the leftmost).
 */
export const OFFERED_RATINGS: Readonly<Record<SchedulerKind, readonly Rating[]>> = {
  fixed: ['Hard', 'Medium', 'Easy'],
  fsrs: ['Forgot', 'Hard', 'Medium', 'Easy'],
};

export const MIN_RETENTION = 0.7;
export const MAX_RETENTION = 0.97;

export const DEFAULT_REVIEW_CHOICES: Readonly<ReviewChoices> = {
  scheduler: 'fixed',
  desiredRetention: 0.9,
  interviewMode: false,
};

function isSchedulerKind(value: unknown): value is SchedulerKind {
  return value === 'fixed' || value === 'fsrs';
}

/** A retention inside the allowed range, to two decimals; anything unreadable is null. */
function retentionOf(value: unknown): number | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  const clamped = Math.min(MAX_RETENTION, Math.max(MIN_RETENTION, value));
  return Math.round(clamped * 100) / 100;
}

/** The choices a stored settings record holds; a missing or unreadable member is its default. */
export function reviewChoicesOf(record: unknown): ReviewChoices {
  const stored = isPlainObject(record) ? record : {};
  return {
    scheduler: isSchedulerKind(stored.scheduler) ? stored.scheduler : DEFAULT_REVIEW_CHOICES.scheduler,
    desiredRetention: retentionOf(stored.desiredRetention) ?? DEFAULT_REVIEW_CHOICES.desiredRetention,
    interviewMode: typeof stored.interviewMode === 'boolean' ? stored.interviewMode : DEFAULT_REVIEW_CHOICES.interviewMode,
  };
}

/** Why a change to the choices cannot be stored, or null when it can. */
export function reviewChoicesError(changes: Partial<ReviewChoices>): string | null {
  if ('scheduler' in changes && !isSchedulerKind(changes.scheduler)) {
    return `Unknown scheduler "${String(changes.scheduler)}": choose "fixed" or "fsrs".`;
  }
  if ('desiredRetention' in changes) {
    const value = changes.desiredRetention;
    if (typeof value !== 'number' || !(value >= MIN_RETENTION && value <= MAX_RETENTION)) {
      return `Desired retention must be a number from ${MIN_RETENTION.toFixed(2)} to ${MAX_RETENTION.toFixed(2)}.`;
    }
  }
  if ('interviewMode' in changes && typeof changes.interviewMode !== 'boolean') {
    return 'Interview mode must be on or off.';
  }
  return null;
}
