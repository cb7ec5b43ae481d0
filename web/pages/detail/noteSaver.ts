// Pending note saves. They live at module level, not in the page, so a save scheduled just
// before the user leaves the page still runs; one pending save per question, so typing notes
// for another question never cancels it.
import { updateNotes } from '../../tracker';

export const NOTE_SAVE_DELAY_MS = 800;

interface PendingSave {
  /** Set until the save starts. */
  timer: ReturnType<typeof setTimeout> | undefined;
  text: string;
}

const pending = new Map<number, PendingSave>();

/**
 * Replaces the question's pending save with one of `text` in 800 ms. `onSaved` runs once the
 * store has it. A failed save keeps its text as the question's unsaved notes, shown again when
 * the page comes back, and the next change schedules a new save.
 */
export function scheduleNoteSave(questionId: number, text: string, onSaved: () => void): void {
  const before = pending.get(questionId);
  if (before?.timer !== undefined) clearTimeout(before.timer);
  const save: PendingSave = { timer: undefined, text };
  save.timer = setTimeout(() => {
    save.timer = undefined;
    updateNotes(questionId, text).then(
      () => {
        if (pending.get(questionId) === save) pending.delete(questionId);
        onSaved();
      },
      () => undefined,
    );
  }, NOTE_SAVE_DELAY_MS);
  pending.set(questionId, save);
}

/** The text not yet in the store for the question, which is newer than the stored notes. */
export function pendingNoteText(questionId: number): string | undefined {
  return pending.get(questionId)?.text;
}
