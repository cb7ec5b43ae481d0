// The running solve timer in the navigation bar, a link back to its question; nothing while
// no timer runs.
import { clockText, elapsedMs } from '../shared/solveTimer';
import { useSolveTimer } from '../shared/useSolveTimer';

export function SolveTimerIndicator() {
  const { timer, now } = useSolveTimer();
  if (timer === null || timer.startedAt === null) return null;
  const clock = clockText(elapsedMs(timer, now));
  return (
    <a
      class="tracker-nav-timer"
      href={`/leetcode/tracker/questions/detail/?id=${timer.questionId}`}
      aria-label={`Solve timer running for ${timer.title}: ${clock}`}
    >
      <span aria-hidden="true">⏱</span>
      <span class="tracker-nav-timer-clock">{clock}</span>
    </a>
  );
}
