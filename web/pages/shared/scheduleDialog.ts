// The schedule dialog's rules: rating, preset pills and the custom days field, and the
// interval they add up to. Its state starts afresh each time the dialog opens.
import { OFFERED_RATINGS, type LadderRating, type ProgressRecord, type Rating, type ReviewChoices } from '../../tracker';
import { FSRS_RATINGS, fsrsIntervals } from '../../tracker/fsrsScheduler';
import { leadingInteger } from './questionId';

export const PRESET_INTERVALS: readonly number[] = [1, 3, 7, 14, 30];
export const RATINGS = OFFERED_RATINGS.fixed as readonly LadderRating[];
const RATING_INTERVALS: Readonly<Record<LadderRating, number>> = { Hard: 1, Medium: 3, Easy: 7 };

/** The ratings the dialog offers and the interval each one sets. */
export interface DialogPlan {
  scheduler: ReviewChoices['scheduler'];
  ratings: readonly Rating[];
  intervals: Readonly<Record<Rating, number>>;
}

// The ladder's dialog keeps its three ratings and their fixed first choices; "Forgot" is
// never offered there, and counts as "Hard" should it arrive.
export const LADDER_PLAN: DialogPlan = {
  scheduler: 'fixed',
  ratings: RATINGS,
  intervals: { ...RATING_INTERVALS, Forgot: RATING_INTERVALS.Hard },
};

/** What the dialog offers for this record under the scheduler in force, at `now`. */
export function dialogPlan(record: ProgressRecord | null, choices: ReviewChoices, now: Date = new Date()): DialogPlan {
  if (choices.scheduler !== 'fsrs') return LADDER_PLAN;
  return {
    scheduler: 'fsrs',
    ratings: FSRS_RATINGS,
    intervals: fsrsIntervals(record?.reviewHistory ?? [], choices.desiredRetention, now),
  };
}

// Keeps every review date inside the four-digit years that a stored timestamp can hold
// (about 5,500 years); larger typed values are treated like 0, leaving the interval as it was.
export const MAX_INTERVAL_DAYS = 2_000_000;

export interface DialogState {
  rating: Rating;
  /** Always 1 or more. */
  chosenInterval: number;
  /** The number field's text. */
  customDays: string;
}

export function freshDialog(plan: DialogPlan = LADDER_PLAN): DialogState {
  return { rating: 'Medium', chosenInterval: plan.intervals.Medium, customDays: '' };
}

/** The typed number of days when it is a usable interval, else null. */
export function customInterval(text: string): number | null {
  const days = leadingInteger(text);
  return days !== null && days > 0 && days <= MAX_INTERVAL_DAYS ? days : null;
}

export function chooseRating(_state: DialogState, rating: Rating, plan: DialogPlan = LADDER_PLAN): DialogState {
  return { rating, chosenInterval: plan.intervals[rating], customDays: '' };
}

export function choosePreset(state: DialogState, days: number): DialogState {
  return { ...state, chosenInterval: days, customDays: '' };
}

export function typeCustomDays(state: DialogState, text: string): DialogState {
  return { ...state, customDays: text, chosenInterval: customInterval(text) ?? state.chosenInterval };
}

/** The interval "Schedule" stores and "Review in:" shows. */
export function effectiveInterval(state: DialogState): number {
  return (state.customDays === '' ? null : customInterval(state.customDays)) ?? state.chosenInterval;
}

export function presetSelected(state: DialogState, days: number): boolean {
  return state.customDays === '' && state.chosenInterval === days;
}

/** What the dialog says when Schedule did not reach the store: the review was not recorded. */
export function reviewNotSavedText(error: unknown): string {
  const reason = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return reason === '' ? 'The review was not saved. Try again.' : `The review was not saved: ${reason}`;
}
