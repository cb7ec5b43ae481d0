// The schedule dialog's keys. Ratings are numbered in the order this list gives them, so a
// new rating gets the next number by being appended here.
import type { Rating } from '../../tracker';
import { isTypingTarget, type FocusTarget, type KeyPress } from './shortcuts';

export const KEYED_RATINGS: readonly Rating[] = ['Easy', 'Medium', 'Hard', 'Forgot'];

export type DialogKeyAction = { kind: 'rate'; rating: Rating } | { kind: 'schedule' } | { kind: 'skip' };

/**
 * What a key press inside the schedule dialog asks for. Digits in the custom days field are
 * typing; Enter on a focused button is left to the button.
 */
export function dialogKeyAction(press: KeyPress, target: FocusTarget | null): DialogKeyAction | null {
  if (press.ctrlKey || press.altKey || press.metaKey) return null;
  if (press.key === 'Escape') return { kind: 'skip' };
  if (press.key === 'Enter') {
    const tag = target?.tagName.toUpperCase();
    return tag === 'BUTTON' || tag === 'A' ? null : { kind: 'schedule' };
  }
  if (isTypingTarget(target)) return null;
  const index = /^[1-9]$/.test(press.key) ? Number(press.key) - 1 : -1;
  const rating = KEYED_RATINGS[index];
  return rating ? { kind: 'rate', rating } : null;
}
