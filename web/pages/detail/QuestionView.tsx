// One question found: header, recap, notes and AI panels, and the schedule dialog. Holds the
// question's progress record as last read or returned by a scheduling save.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import {
  DEFAULT_REVIEW_CHOICES,
  getProgress,
  getReviewSettings,
  getSettings,
  markSolved,
  recordReview,
  type ProgressRecord,
  type Question,
  type Rating,
  type ReviewChoices,
} from '../../tracker';
import { concealsDetails } from '../shared/interviewMode';
import { AiPanel } from './AiPanel';
import { NotesPanel } from './NotesPanel';
import { QuestionHeader, type HeaderDetails } from './QuestionHeader';
import { AddToList } from '../shared/AddToList';
import { RecapPanel } from './RecapPanel';
import { hasStarted } from './recapStatus';
import { ScheduleDialog } from '../shared/ScheduleDialog';
import { dialogPlan, reviewNotSavedText, type DialogPlan } from '../shared/scheduleDialog';
import { elapsedSeconds, pauseTimer, writeTimer } from '../shared/solveTimer';
import { useSolveTimer } from '../shared/useSolveTimer';
import { SolveTimerPanel } from './SolveTimerPanel';

export function QuestionView({ question }: { question: Question }) {
  const [progress, setProgress] = useState<ProgressRecord | null>(null);
  const [storedNotes, setStoredNotes] = useState<string | undefined>(undefined);
  const [notesReadFailed, setNotesReadFailed] = useState(false);
  const [aiKey, setAiKey] = useState<string | null>(null);
  const [dialog, setDialog] = useState<{ firstSolve: boolean; plan: DialogPlan; timerSeconds: number | null } | null>(null);
  const { timer, now } = useSolveTimer();
  const ownTimer = timer !== null && timer.questionId === question.id ? timer : null;
  const [scheduleFailure, setScheduleFailure] = useState<string | null>(null);
  const [choices, setChoices] = useState<ReviewChoices | null>(null);
  const [recordRead, setRecordRead] = useState(false);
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
        setRecordRead(true);
      },
      () => {
        if (!alive.current) return;
        setNotesReadFailed(true);
        setRecordRead(true);
      },
    );
  }, [question.id]);

  useEffect(() => {
    alive.current = true;
    setRecordRead(false);
    // Before the record, so interview mode is known by the time the record arrives.
    getReviewSettings().then(
      (loaded) => alive.current && setChoices(loaded),
      () => alive.current && setChoices(DEFAULT_REVIEW_CHOICES),
    );
    readRecord();
    getSettings().then(
      (settings) => {
        if (alive.current) setAiKey(settings.geminiApiKey ?? '');
      },
      () => alive.current && setAiKey(''),
    );
    return () => {
      alive.current = false;
    };
  }, [readRecord]);

  async function openDialog() {
    // The time as the dialog opens; a running timer keeps counting should the dialog be skipped.
    const timerSeconds = ownTimer === null ? null : elapsedSeconds(ownTimer, Date.now());
    // The store's record and choices, not the page's copies: another page may have changed
    // them since. The scheduler in force when the dialog opens plans this review.
    let record: ProgressRecord | null;
    let current: ReviewChoices;
    try {
      record = await getProgress(question.id);
      current = await getReviewSettings();
    } catch {
      return;
    }
    if (alive.current) setDialog({ firstSolve: !hasStarted(record), plan: dialogPlan(record, current), timerSeconds });
  }

  function stopTimer() {
    if (ownTimer !== null) writeTimer(pauseTimer(ownTimer, Date.now()));
    void openDialog();
  }

  async function schedule(firstSolve: boolean, plan: DialogPlan, rating: Rating, interval: number, duration: number | null) {
    // A second press while the first save runs would record the review twice.
    if (scheduling.current) return;
    scheduling.current = true;
    try {
      // The adaptive scheduler keeps the rating of a first solve too: its replay starts there.
      const record = firstSolve
        ? await markSolved(question.id, interval, plan.scheduler === 'fsrs' ? rating : 'Medium', duration)
        : await recordReview(question.id, rating, interval, duration);
      // The time went with this review: the next solve counts afresh.
      if (dialog?.timerSeconds != null) writeTimer(null);
      if (!alive.current) return;
      setProgress(record);
      setDialog(null);
      setScheduleFailure(null);
    } catch (error) {
      // The dialog stays open and the page keeps what it showed: nothing was recorded.
      if (alive.current) setScheduleFailure(reviewNotSavedText(error));
    } finally {
      scheduling.current = false;
    }
  }

  const headerDetails: HeaderDetails =
    choices === null || !recordRead ? 'pending' : concealsDetails(progress, choices.interviewMode) ? 'hidden' : 'shown';

  return (
    <div class="page-column detail-page">
      <QuestionHeader question={question} details={headerDetails} />
      <div class="detail-list-tools">
        <AddToList slug={question.slug} title={question.title} />
      </div>
      <RecapPanel question={question} progress={progress} onOpenDialog={() => void openDialog()} />
      <SolveTimerPanel questionId={question.id} title={question.title} timer={timer} now={now} onStop={stopTimer} />
      <NotesPanel questionId={question.id} storedNotes={storedNotes} readFailed={notesReadFailed} onRetry={readRecord} />
      <AiPanel title={question.title} aiKey={aiKey} />
      {dialog && (
        <ScheduleDialog
          title={question.title}
          firstSolve={dialog.firstSolve}
          plan={dialog.plan}
          timed
          timerSeconds={dialog.timerSeconds}
          failure={scheduleFailure}
          onSkip={() => {
            setDialog(null);
            setScheduleFailure(null);
          }}
          onSchedule={(rating, interval, duration) => schedule(dialog.firstSolve, dialog.plan, rating, interval, duration)}
        />
      )}
    </div>
  );
}
