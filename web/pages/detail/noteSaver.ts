// Pending note saves. They live at module level, not in the page, so a save scheduled just
// before the user leaves the page still runs; one pending save per question, so typing notes
// for another question never cancels it.
import { updateNotes } from '../../tracker';

export const NOTE_SAVE_DELAY_MS = 800;

interface PendingSave {
  timer: ReturnType<typeof setTimeout>;
  text: string;
}

const pending = new Map<number, PendingSave>();

/**
 * Replaces the question's pending save with one of `text` in 800 ms. `onSaved` runs once the
 * store has it; a failed save is dropped silently and the next change schedules a new one.
 */
export function scheduleNoteSave(questionId: number, text: string, onSaved: () => void): void {
  const before = pending.get(questionId);
  if (before !== undefined) clearTimeout(before.timer);
  const timer = setTimeout(() => {
    if (pending.get(questionId)?.timer === timer) pending.delete(questionId);
    updateNotes(questionId, text).then(onSaved, () => undefined);
  }, NOTE_SAVE_DELAY_MS);
  pending.set(questionId, { timer, text });
}

/** The text still waiting to be saved for the question, which is newer than the stored notes. */
export function pendingNoteText(questionId: number): string | undefined {
  return pending.get(questionId)?.text;
}
