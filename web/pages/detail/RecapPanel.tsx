// The recap panel: schedule status, the LeetCode link, the solve/review button and the
// review history.
import { appConfig } from '../../config';
import type { ProgressRecord, Question } from '../../tracker';
import { hasStarted, ratingTone, recapStatus } from './recapStatus';

/** The problem's page on LeetCode; the slug stays one path segment whatever it holds. */
function leetCodeHref(slug: string): string {
  return `${appConfig.services.leetcode}/problems/${encodeURIComponent(slug)}/`;
}

function firstSolvedDate(solvedAt: string | null): string | null {
  if (!solvedAt) return null;
  const date = new Date(solvedAt);
  return Number.isNaN(date.getTime()) ? null : date.toLocaleDateString();
}

function StatusLine({ progress }: { progress: ProgressRecord | null }) {
  const status = recapStatus(progress);
  switch (status.kind) {
    case 'not-started':
      return <p class="detail-status detail-status-muted">Not started</p>;
    case 'due':
      return <p class="detail-status detail-status-due">Due for review today!</p>;
    case 'in':
      return (
        <p class="detail-status detail-status-muted">
          Next review in <strong class="detail-status-days">{`${status.days} days`}</strong>
        </p>
      );
    default:
      return null;
  }
}

export function RecapPanel(props: { question: Question; progress: ProgressRecord | null; onOpenDialog: () => void }) {
  const { question, progress } = props;
  const solved = firstSolvedDate(progress?.solvedAt ?? null);
  const history = progress?.reviewHistory ?? [];
  return (
    <section class="glass detail-panel detail-recap">
      <h2 class="detail-caption">🔁 Recap Schedule</h2>
      <div>
        <StatusLine progress={progress} />
        {solved !== null && <p class="detail-first-solved">{`First solved ${solved}`}</p>}
      </div>
      <div class="detail-recap-actions">
        <a class="glass detail-leetcode" href={leetCodeHref(question.slug)} target="_blank" rel="noopener noreferrer">
          Open on LeetCode ↗
        </a>
        <button type="button" class="btn-outline detail-recap-button" data-shortcut="dialog" onClick={props.onOpenDialog}>
          {hasStarted(progress) ? 'Update Recap' : 'Mark Solved'}
        </button>
      </div>
      {history.length > 0 && (
        <div class="detail-history">
          <p class="detail-history-caption">Review history</p>
          <ul class="detail-history-pills">
            {history.map((entry) => (
              <li class={`detail-history-pill detail-history-${ratingTone(String(entry.rating))}`}>
                {`${entry.rating} · ${entry.nextInterval}d`}
              </li>
            ))}
          </ul>
        </div>
      )}
    </section>
  );
}
