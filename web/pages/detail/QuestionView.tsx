// One question found: header, recap, notes and AI panels, and the schedule dialog. Holds the
// question's progress record as last read or returned by a scheduling save.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { getProgress, getSettings, markSolved, recordReview, type ProgressRecord, type Question, type Rating } from '../../tracker';
import { AiPanel } from './AiPanel';
import { NotesPanel } from './NotesPanel';
import { QuestionHeader } from './QuestionHeader';
import { RecapPanel } from './RecapPanel';
import { hasStarted } from './recapStatus';
import { ScheduleDialog } from './ScheduleDialog';

export function QuestionView({ question }: { question: Question }) {
  const [progress, setProgress] = useState<ProgressRecord | null>(null);
  const [storedNotes, setStoredNotes] = useState<string | undefined>(undefined);
  const [notesReadFailed, setNotesReadFailed] = useState(false);
  const [aiKey, setAiKey] = useState('');
  const [dialog, setDialog] = useState<{ firstSolve: boolean } | null>(null);
  const alive = useRef(true);
  const scheduling = useRef(false);

  // A failed read leaves the notes unread (the field stays read-only) and offers a retry.
  const readRecord = useCallback(() => {
    setNotesReadFailed(false);
    getProgress(question.id).then(
      (record) => {
        if (!alive.current) return;
        setProgress(record);
        setStoredNotes(record?.notes ?? '');
      },
      () => {
        if (alive.current) setNotesReadFailed(true);
      },
    );
  }, [question.id]);

  useEffect(() => {
    alive.current = true;
    readRecord();
    getSettings().then(
      (settings) => {
        if (alive.current) setAiKey(settings.geminiApiKey ?? '');
      },
      () => undefined,
    );
    return () => {
      alive.current = false;
    };
  }, [readRecord]);

  async function openDialog() {
    // The store's record, not the page's copy: another page may have changed it since.
    let record: ProgressRecord | null;
    try {
      record = await getProgress(question.id);
    } catch {
      return;
    }
    if (alive.current) setDialog({ firstSolve: !hasStarted(record) });
  }

  async function schedule(firstSolve: boolean, rating: Rating, interval: number) {
    // A second press while the first save runs would record the review twice.
    if (scheduling.current) return;
    scheduling.current = true;
    try {
      const record = firstSolve ? await markSolved(question.id, interval) : await recordReview(question.id, rating, interval);
      if (!alive.current) return;
      setProgress(record);
      setDialog(null);
    } catch {
      // The dialog stays open and the page keeps what it showed.
    } finally {
      scheduling.current = false;
    }
  }

  return (
    <div class="page-column detail-page">
      <QuestionHeader question={question} />
      <RecapPanel question={question} progress={progress} onOpenDialog={() => void openDialog()} />
      <NotesPanel questionId={question.id} storedNotes={storedNotes} readFailed={notesReadFailed} onRetry={readRecord} />
      <AiPanel title={question.title} aiKey={aiKey} />
      {dialog && (
        <ScheduleDialog
          title={question.title}
          firstSolve={dialog.firstSolve}
          onSkip={() => setDialog(null)}
          onSchedule={(rating, interval) => schedule(dialog.firstSolve, rating, interval)}
        />
      )}
    </div>
  );
}
