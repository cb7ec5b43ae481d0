// Solves picked up from LeetCode, each waiting for the user's rating: nothing is recorded
// until the user rates it. A known question takes a rating (a first solve through the schedule
// dialog's intervals); an unknown one can be added through the search service first.
import { useEffect, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { searchProblems } from '../../services/search';
import { onInboxChange, readInbox, updateInbox } from '../../services/solveChecker';
import {
  addCustomQuestion,
  droppedText,
  getAllProgress,
  getTrackedQuestions,
  markSolved,
  questionForSlug,
  recordReview,
  timeAgo,
  trackedQuestions,
  withoutDroppedNote,
  withoutItem,
  type InboxItem,
  type InboxState,
  type ProgressMap,
  type Question,
  type Rating,
} from '../../tracker';
import { ScheduleDialog } from '../shared/ScheduleDialog';
import { LADDER_PLAN } from '../shared/scheduleDialog';

const QUICK_RATINGS: readonly Rating[] = ['Easy', 'Medium', 'Hard'];
const RATING_KEYS: Readonly<Record<string, Rating>> = { e: 'Easy', m: 'Medium', h: 'Hard' };

function isTracked(progress: ProgressMap, question: Question): boolean {
  const status = progress[String(question.id)]?.status;
  return status === 'reviewing' || status === 'solved';
}

export function SolveInbox({ onRecorded }: { onRecorded: () => void }) {
  const [inbox, setInbox] = useState<InboxState | null>(null);
  const [questions, setQuestions] = useState<Question[]>(() => trackedQuestions([]));
  const [progress, setProgress] = useState<ProgressMap>({});
  const [busy, setBusy] = useState<string | null>(null);
  const [failure, setFailure] = useState<{ id: string; text: string } | null>(null);
  const [dialogFor, setDialogFor] = useState<InboxItem | null>(null);

  useEffect(() => {
    if (!hostPresent()) return;
    let alive = true;
    const stop = onInboxChange((state) => {
      if (alive) setInbox(state);
    });
    Promise.all([readInbox(), getTrackedQuestions(), getAllProgress()]).then(
      ([state, tracked, map]) => {
        if (!alive) return;
        setInbox(state);
        setQuestions(tracked);
        setProgress(map);
      },
      () => undefined,
    );
    return () => {
      alive = false;
      stop();
    };
  }, []);

  if (inbox === null || inbox.items.length === 0) return null;
  const now = Date.now();

  async function act(item: InboxItem, work: () => Promise<void>, failText: string) {
    setBusy(item.submissionId);
    setFailure(null);
    try {
      await work();
    } catch {
      setFailure({ id: item.submissionId, text: failText });
    } finally {
      setBusy(null);
    }
  }

  const record = (item: InboxItem, question: Question, rating: Rating, interval?: number) =>
    act(
      item,
      async () => {
        if (isTracked(progress, question)) await recordReview(question.id, rating, interval);
        else await markSolved(question.id, interval ?? LADDER_PLAN.intervals[rating]);
        setProgress(await getAllProgress());
        await updateInbox((state) => withoutItem(state, item.submissionId));
        onRecorded();
      },
      'Could not record it. Try again.',
    );

  const dismiss = (item: InboxItem) =>
    act(item, async () => void (await updateInbox((state) => withoutItem(state, item.submissionId))), 'Could not dismiss it. Try again.');

  const addQuestion = (item: InboxItem) =>
    act(
      item,
      async () => {
        // The service searches titles; the slug then picks the one problem out of the answer.
        const found = (await searchProblems(item.title)).find((q) => q.slug === item.slug);
        if (!found) throw new Error('not found');
        setQuestions(trackedQuestions(await addCustomQuestion(found)));
      },
      'Could not find this problem. Try again later.',
    );

  const dialogQuestion = dialogFor ? questionForSlug(dialogFor.slug, questions) : undefined;

  return (
    <section class="dashboard-section solve-inbox" aria-labelledby="dashboard-inbox">
      <h2 id="dashboard-inbox" class="dashboard-section-heading">
        Solved on LeetCode
      </h2>
      {inbox.dropped > 0 && (
        <p class="solve-inbox-dropped" role="status">
          {droppedText(inbox.dropped)}{' '}
          <button type="button" class="solve-inbox-dropped-ok" onClick={() => void updateInbox(withoutDroppedNote).catch(() => undefined)}>
            OK
          </button>
        </p>
      )}
      <ul class="solve-inbox-items">
        {inbox.items.map((item) => {
          const question = questionForSlug(item.slug, questions);
          const waiting = busy === item.submissionId;
          const onKeyDown = (event: KeyboardEvent) => {
            if (waiting || event.target !== event.currentTarget) return;
            const rating = RATING_KEYS[event.key.toLowerCase()];
            if (rating && question) {
              event.preventDefault();
              void record(item, question, rating);
            } else if (event.key === 'Delete' || event.key === 'Backspace') {
              event.preventDefault();
              void dismiss(item);
            }
          };
          return (
            <li
              key={item.submissionId}
              class="glass solve-inbox-item"
              tabIndex={0}
              aria-label={`${question?.title ?? item.title}, solved on LeetCode ${timeAgo(item.solvedAt, now)}`}
              onKeyDown={onKeyDown}
            >
              <div class="solve-inbox-text">
                <span class="solve-inbox-title">{question ? `${question.id}. ${question.title}` : item.title}</span>
                <span class="solve-inbox-when">
                  {`Solved on LeetCode, ${timeAgo(item.solvedAt, now)}`}
                  {question && !isTracked(progress, question) ? ' · first solve' : ''}
                  {!question ? ' · not in your tracker' : ''}
                </span>
                {failure?.id === item.submissionId && (
                  <span class="solve-inbox-failure" role="alert">
                    {failure.text}
                  </span>
                )}
              </div>
              <div class="solve-inbox-actions">
                {question ? (
                  <>
                    {QUICK_RATINGS.map((rating) => (
                      <button
                        type="button"
                        class={`solve-inbox-rate detail-rating-${rating.toLowerCase()}`}
                        aria-label={`${rating}: record ${question.title}`}
                        disabled={waiting}
                        onClick={() => void record(item, question, rating)}
                      >
                        {rating}
                      </button>
                    ))}
                    <button type="button" class="solve-inbox-more" disabled={waiting} onClick={() => setDialogFor(item)}>
                      Schedule...
                    </button>
                  </>
                ) : (
                  <button type="button" class="solve-inbox-add" disabled={waiting} onClick={() => void addQuestion(item)}>
                    Add and mark solved
                  </button>
                )}
                <button type="button" class="solve-inbox-dismiss" disabled={waiting} onClick={() => void dismiss(item)}>
                  Dismiss
                </button>
              </div>
            </li>
          );
        })}
      </ul>
      {dialogFor && dialogQuestion && (
        <ScheduleDialog
          title={dialogQuestion.title}
          firstSolve={!isTracked(progress, dialogQuestion)}
          onSkip={() => setDialogFor(null)}
          onSchedule={async (rating, interval) => {
            const item = dialogFor;
            setDialogFor(null);
            await record(item, dialogQuestion, rating, interval);
          }}
        />
      )}
    </section>
  );
}
