// Today's LeetCode question: "Review early" when it is tracked and started, "Add" when it is
// not tracked yet. Read once a day through the host; offline the part is simply absent. Opening
// the dashboard also reads LeetCode's plans again when they are a week old.
import { useEffect, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { addCustomQuestion, recordFor, type ProgressMap, type Question } from '../../tracker';

type Daily = { question: Question; date: string };

const detailHref = (id: number) => `/leetcode/tracker/questions/detail/?id=${id}`;

export function DailyQuestion(props: { tracked: readonly Question[]; progress: ProgressMap; onChanged: () => void }) {
  const { tracked, progress, onChanged } = props;
  const [daily, setDaily] = useState<Daily | null>(null);
  const [error, setError] = useState('');

  useEffect(() => {
    if (!hostPresent()) return;
    let shown = true;
    void import('../../services/leetcodePlans').then(async ({ dailyQuestion, refreshPlans }) => {
      const today = await dailyQuestion();
      if (shown && today) setDaily(today);
      if ((await refreshPlans()) && shown) onChanged();
    });
    return () => {
      shown = false;
    };
  }, []);

  if (!daily) return null;
  const known = tracked.find((q) => q.slug === daily.question.slug || q.id === daily.question.id);
  const started = known !== undefined && recordFor(progress, known.id) !== null;

  async function add() {
    try {
      await addCustomQuestion(daily!.question);
      onChanged();
    } catch (failure) {
      setError(`The question could not be added: ${String(failure)}`);
    }
  }

  const q = known ?? daily.question;
  return (
    <section class="glass study-daily" aria-labelledby="dashboard-daily">
      <h2 id="dashboard-daily" class="dashboard-section-heading">
        Today's LeetCode question
      </h2>
      <div class="study-daily-line">
        <span class="study-start-title">{`${q.id}. ${q.title}`}</span>
        <span class={`difficulty-badge difficulty-badge-pill difficulty-${q.difficulty.toLowerCase()}`}>{q.difficulty}</span>
        {known === undefined ? (
          <button type="button" class="btn-outline study-start-button" onClick={() => void add()}>
            Add
          </button>
        ) : (
          <a class="btn-outline study-start-button" href={detailHref(known.id)}>
            {started ? 'Review early' : 'Open'}
          </a>
        )}
      </div>
      {error !== '' && (
        <p class="study-daily-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
