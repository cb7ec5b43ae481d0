// The schedule dialog's keys. A digit picks the rating button at its place, counted from the
// left: the keys follow the buttons, whichever scheduler decides which buttons there are.
import type { Rating } from '../../tracker';
import { isTypingTarget, type FocusTarget, type KeyPress } from './shortcuts';

type DialogKeyAction = { kind: 'rate'; rating: Rating } | { kind: 'schedule' } | { kind: 'skip' };

/** Each offered rating with its key, left to right. */
export function ratingKeys(ratings: readonly Rating[]): { key: string; rating: Rating }[] {
  return ratings.map((rating, i) => ({ key: String(i + 1), rating }));
}

/**
 * What a key press inside the schedule dialog asks for, with `ratings` the buttons it shows
 * from left to right. Digits in the custom days field are typing; Enter on a focused button
 * is left to the button.
 */
export function dialogKeyAction(press: KeyPress, target: FocusTarget | null, ratings: readonly Rating[]): DialogKeyAction | null {
  if (press.ctrlKey || press.altKey || press.metaKey) return null;
  if (press.key === 'Escape') return { kind: 'skip' };
  if (press.key === 'Enter') {
    const tag = target?.tagName.toUpperCase();
    return tag === 'BUTTON' || tag === 'A' ? null : { kind: 'schedule' };
  }
  if (isTypingTarget(target)) return null;
  const rating = ratingKeys(ratings).find((r) => r.key === press.key)?.rating;
  return rating ? { kind: 'rate', rating } : null;
}
