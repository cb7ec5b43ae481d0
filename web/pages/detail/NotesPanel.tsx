// The notes panel: saves 800 ms after the last change and shows "Saved ✓" for 1500 ms.
import { useEffect, useRef, useState } from 'preact/hooks';
import { useFlash } from '../shared/useFlash';
import { pendingNoteText, scheduleNoteSave } from './noteSaver';

const SAVED_INDICATOR_MS = 1500;
export const NOTES_UNREAD_TEXT = 'Your notes could not be read.';
export const NOTES_RETRY_TEXT = 'Try again';

interface NotesPanelProps {
  questionId: number;
  /** The record's notes once read; undefined until then. */
  storedNotes: string | undefined;
  /** The last read of the record failed; `onRetry` reads it again. */
  readFailed?: boolean;
  onRetry?: () => void;
}

export function NotesPanel({ questionId, storedNotes, readFailed = false, onRetry }: NotesPanelProps) {
  const [text, setText] = useState('');
  const [saved, onSaved] = useFlash(SAVED_INDICATOR_MS);
  const typed = useRef(false);

  useEffect(() => {
    // What the user typed here, or a save still waiting from an earlier visit, is newer
    // than the stored notes.
    if (storedNotes === undefined || typed.current) return;
    setText(pendingNoteText(questionId) ?? storedNotes);
  }, [questionId, storedNotes]);

  function onInput(event: Event) {
    const value = (event.currentTarget as HTMLTextAreaElement).value;
    typed.current = true;
    setText(value);
    scheduleNoteSave(questionId, value, onSaved);
  }

  return (
    <section class="glass detail-panel detail-notes">
      <div class="detail-notes-head">
        <h2 class="detail-caption">📝 My Notes</h2>
        {saved && <span class="detail-saved">Saved ✓</span>}
      </div>
      <p class="detail-notes-hint">Auto-saves as you type.</p>
      {readFailed && storedNotes === undefined && (
        <p class="detail-notes-unread" role="alert">
          {NOTES_UNREAD_TEXT}{' '}
          <button type="button" class="detail-notes-retry" onClick={onRetry}>
            {NOTES_RETRY_TEXT}
          </button>
        </p>
      )}
      <textarea
        class="detail-notes-field"
        rows={5}
        aria-label="My notes"
        data-shortcut="notes"
        placeholder="Jot down your approach, key insight, or gotchas..."
        value={text}
        // Typing before the stored notes arrive would save over them.
        readOnly={storedNotes === undefined}
        onInput={onInput}
      />
    </section>
  );
}
