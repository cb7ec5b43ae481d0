// The detail page's solve timer: start, pause, resume, stop ("t" starts or pauses it). Stop
// opens the schedule dialog with the time filled in; the timer ends once the review is saved.
import { clockText, elapsedMs, pauseTimer, resumeTimer, startTimer, writeTimer, type SolveTimer } from '../shared/solveTimer';

interface SolveTimerPanelProps {
  questionId: number;
  title: string;
  timer: SolveTimer | null;
  now: number;
  onStop: () => void;
}

export function SolveTimerPanel({ questionId, title, timer, now, onStop }: SolveTimerPanelProps) {
  if (timer !== null && timer.questionId !== questionId) {
    return (
      <section class="glass detail-panel detail-timer" aria-labelledby="detail-timer-title">
        <h2 id="detail-timer-title" class="detail-caption">
          ⏱ Solve timer
        </h2>
        <p class="detail-timer-elsewhere">
          The timer is counting for{' '}
          <a href={`/leetcode/tracker/questions/detail/?id=${timer.questionId}`}>{timer.title}</a>. Stop it there first.
        </p>
      </section>
    );
  }
  const running = timer?.startedAt != null;
  // One button for "t": starts, pauses or resumes.
  const toggle = () => {
    const at = Date.now();
    if (timer === null) writeTimer(startTimer(questionId, title, at));
    else writeTimer(running ? pauseTimer(timer, at) : resumeTimer(timer, at));
  };
  const toggleText = timer === null ? 'Start timer' : running ? 'Pause' : 'Resume';
  return (
    <section class="glass detail-panel detail-timer" aria-labelledby="detail-timer-title">
      <h2 id="detail-timer-title" class="detail-caption">
        ⏱ Solve timer
      </h2>
      <p class="detail-timer-clock" role="timer" aria-label={running ? 'Time spent, running' : 'Time spent'}>
        {clockText(timer === null ? 0 : elapsedMs(timer, now))}
        {timer !== null && !running && <span class="detail-timer-paused"> paused</span>}
      </p>
      <div class="detail-timer-actions">
        <button type="button" class="btn-outline detail-timer-toggle" data-shortcut="timer" aria-keyshortcuts="t" onClick={toggle}>
          {toggleText}
        </button>
        {timer !== null && (
          <button type="button" class="btn-outline detail-timer-stop" onClick={onStop}>
            Stop
          </button>
        )}
        {timer !== null && !running && (
          <button type="button" class="detail-timer-discard" onClick={() => writeTimer(null)}>
            Discard
          </button>
        )}
      </div>
    </section>
  );
}
