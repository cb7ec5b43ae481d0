// Pending note saves. They live at module level, not in the page, so a save scheduled just
// before the user leaves the page still runs; one pending save per question, so typing notes
// for another question never cancels it. A reload of the document writes them first.
import { holdPendingWrites, updateNotes } from '../../tracker';

const NOTE_SAVE_DELAY_MS = 800;

interface PendingSave {
  /** Set until the save starts. */
  timer: ReturnType<typeof setTimeout> | undefined;
  text: string;
  onSaved: () => void;
  /** The save once started. */
  running: Promise<void> | undefined;
}

const pending = new Map<number, PendingSave>();

function start(questionId: number, save: PendingSave): Promise<void> {
  if (save.timer !== undefined) clearTimeout(save.timer);
  save.timer = undefined;
  save.running ??= updateNotes(questionId, save.text).then(
    () => {
      if (pending.get(questionId) === save) pending.delete(questionId);
      save.onSaved();
    },
    () => {
      // Still pending: a later flush tries again.
      save.running = undefined;
    },
  );
  return save.running;
}

/**
 * Replaces the question's pending save with one of `text` in 800 ms. `onSaved` runs once the
 * store has it. A failed save keeps its text as the question's unsaved notes, shown again when
 * the page comes back, and the next change schedules a new save.
 */
export function scheduleNoteSave(questionId: number, text: string, onSaved: () => void): void {
  const before = pending.get(questionId);
  if (before?.timer !== undefined) clearTimeout(before.timer);
  const save: PendingSave = { timer: undefined, text, onSaved, running: undefined };
  save.timer = setTimeout(() => void start(questionId, save), NOTE_SAVE_DELAY_MS);
  pending.set(questionId, save);
}

/** The text not yet in the store for the question, which is newer than the stored notes. */
export function pendingNoteText(questionId: number): string | undefined {
  return pending.get(questionId)?.text;
}

/** Starts every waiting save now; resolves once all have settled. */
async function flushNoteSaves(): Promise<void> {
  await Promise.all([...pending].map(([questionId, save]) => start(questionId, save)));
}

holdPendingWrites(flushNoteSaves);
