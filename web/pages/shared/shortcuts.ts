// The keyboard map of the tracker pages: which key does what, where. One table feeds both the
// key handler and the "?" panel, so the panel can never list a key that does nothing.
import { NAV_ENTRIES } from './navEntries';

export type ShortcutAction =
  | { kind: 'navigate'; href: string }
  | { kind: 'focus-filter' }
  | { kind: 'next-row' }
  | { kind: 'previous-row' }
  | { kind: 'open-dialog' }
  | { kind: 'focus-notes' }
  | { kind: 'toggle-timer' }
  | { kind: 'toggle-help' };

interface Shortcut {
  key: string;
  /** What the "?" panel says the key does. */
  label: string;
  /** Where the key works: every tracker page, or the detail page only. */
  scope: 'tracker' | 'detail';
  action: ShortcutAction;
}

const NAV_KEYS: Readonly<Record<string, string>> = {
  '/leetcode/tracker/': 'd',
  '/leetcode/tracker/questions/': 'q',
  '/leetcode/tracker/add/': 'a',
  '/leetcode/tracker/settings/': 's',
};

export const SHORTCUTS: readonly Shortcut[] = [
  ...NAV_ENTRIES.map(
    (entry): Shortcut => ({
      key: NAV_KEYS[entry.href] ?? '',
      label: `Open ${entry.label}`,
      scope: 'tracker',
      action: { kind: 'navigate', href: entry.href },
    }),
  ).filter((s) => s.key !== ''),
  { key: '/', label: 'Focus the filter', scope: 'tracker', action: { kind: 'focus-filter' } },
  { key: 'j', label: 'Next question', scope: 'tracker', action: { kind: 'next-row' } },
  { key: 'k', label: 'Previous question', scope: 'tracker', action: { kind: 'previous-row' } },
  { key: 'r', label: 'Mark solved or update the recap', scope: 'detail', action: { kind: 'open-dialog' } },
  { key: 'n', label: 'Write in my notes', scope: 'detail', action: { kind: 'focus-notes' } },
  { key: 't', label: 'Start or pause the solve timer', scope: 'detail', action: { kind: 'toggle-timer' } },
  { key: '?', label: 'Show or hide this list', scope: 'tracker', action: { kind: 'toggle-help' } },
];

/** Keys that work without the table: listed in the panel for completeness. */
export const FIXED_KEYS: readonly { key: string; label: string }[] = [
  { key: 'Enter', label: 'Open the focused question' },
  { key: 'Esc', label: 'Close this list' },
];

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

/** The action a key press asks for on a tracker page, or null when it is not a shortcut. */
export function shortcutFor(press: KeyPress, onDetailPage: boolean): ShortcutAction | null {
  // Chords belong to the system and the web view (copy, paste, history).
  if (press.ctrlKey || press.altKey || press.metaKey) return null;
  const found = SHORTCUTS.find((s) => s.key === press.key && (s.scope === 'tracker' || onDetailPage));
  return found?.action ?? null;
}

/** The minimal view of an element that decides whether a key press is typing. */
export interface FocusTarget {
  tagName: string;
  type?: string;
  isContentEditable?: boolean;
}

const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file', 'image']);

/** Whether keys pressed in this element are the user typing, which no shortcut may take. */
export function isTypingTarget(target: FocusTarget | null): boolean {
  if (!target) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName.toUpperCase();
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has((target.type ?? 'text').toLowerCase());
  return false;
}

/** The index the row focus moves to, from the focused row (-1 for none) among count rows. */
export function movedRowIndex(current: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return Math.min(count - 1, Math.max(0, current + step));
}
