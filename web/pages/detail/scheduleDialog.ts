// The schedule dialog's rules: rating, preset pills and the custom days field, and the
// interval they add up to. Its state starts afresh each time the dialog opens.
import type { Rating } from '../../tracker';
import { leadingInteger } from './questionId';

export const PRESET_INTERVALS: readonly number[] = [1, 3, 7, 14, 30];
export const RATINGS: readonly Rating[] = ['Hard', 'Medium', 'Easy'];
export const RATING_INTERVALS: Readonly<Record<Rating, number>> = { Hard: 1, Medium: 3, Easy: 7 };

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

export function freshDialog(): DialogState {
  return { rating: 'Medium', chosenInterval: RATING_INTERVALS.Medium, customDays: '' };
}

/** The typed number of days when it is a usable interval, else null. */
export function customInterval(text: string): number | null {
  const days = leadingInteger(text);
  return days !== null && days > 0 && days <= MAX_INTERVAL_DAYS ? days : null;
}

export function chooseRating(state: DialogState, rating: Rating): DialogState {
  return { rating, chosenInterval: RATING_INTERVALS[rating], customDays: '' };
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
