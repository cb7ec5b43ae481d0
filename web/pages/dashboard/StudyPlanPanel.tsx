// The dashboard's part of the plan: "New today" (the plan's next questions up to the pace),
// the plan's progress, when it ends at this pace and whether that meets the target date.
import { useMemo } from 'preact/hooks';
import {
  addCustomQuestion, checkTarget, finishDay, getStudyPlan, isStarted, localDay, newToday, recordFor,
  DEFAULT_STUDY_PLAN, type ListChoice, type ProgressMap, type Question, type StudyPlan, type TargetCheck,
} from '../../tracker';
import { concealsDetails } from '../shared/interviewMode';
import { QuestionRow } from '../shared/QuestionRow';
import { useListChoices } from '../shared/useListChoices';
import { useLoaded } from '../shared/useLoaded';
import { DailyQuestion } from './DailyQuestion';
import './studyPlan.css';

export function dayText(day: string): string {
  const [y, m, d] = day.split('-').map(Number);
  return new Date(y, m - 1, d).toLocaleDateString('en-US', { weekday: 'short', month: 'short', day: 'numeric', year: 'numeric' });
}

export function targetText(check: TargetCheck, target: string | null): string {
  switch (check.kind) {
    case 'none':
      return '';
    case 'meets':
      return `That meets your target date, ${dayText(target!)}.`;
    case 'misses':
      return `That misses your target date, ${dayText(target!)}: ${check.pace} a day would meet it.`;
    case 'unreachable':
      return `Your target date, ${dayText(target!)}, cannot be met at any pace.`;
  }
}

function byCategory(questions: readonly Question[], progress: ProgressMap): [string, number, number][] {
  const counts = new Map<string, [number, number]>();
  for (const q of questions) {
    const count = counts.get(q.category) ?? [0, 0];
    count[1] += 1;
    if (isStarted(progress, q)) count[0] += 1;
    counts.set(q.category, count);
  }
  return [...counts].map(([category, [done, total]]) => [category, done, total]);
}

/** A plan question not tracked yet: starting it makes it a custom question first. */
function StartRow({ question, tracked, onStarted }: { question: Question; tracked: boolean; onStarted: () => void }) {
  if (tracked) return null;
  async function start() {
    await addCustomQuestion(question);
    onStarted();
    location.href = `/leetcode/tracker/questions/detail/?id=${question.id}`;
  }
  return (
    <div class="glass study-start-row">
      <span class="study-start-title">{`${question.id}. ${question.title}`}</span>
      <span class={`difficulty-badge difficulty-badge-pill difficulty-${question.difficulty.toLowerCase()}`}>{question.difficulty}</span>
      <button type="button" class="btn-outline study-start-button" onClick={() => void start()}>
        Start
      </button>
    </div>
  );
}

interface PanelProps {
  progress: ProgressMap;
  dueCount: number;
  interviewMode: boolean;
  version: number;
  onChanged: () => void;
}

export function StudyPlanPanel({ progress, dueCount, interviewMode, version, onChanged }: PanelProps) {
  const plan = useLoaded<StudyPlan>(getStudyPlan, DEFAULT_STUDY_PLAN, version);
  const { choices, tracked } = useListChoices(version);
  const trackedIds = useMemo(() => new Set(tracked.map((q) => q.id)), [tracked]);
  const choice: ListChoice | undefined = choices.find((c) => c.id === plan.listId);
  const daily = <DailyQuestion tracked={tracked} progress={progress} onChanged={onChanged} />;
  if (!choice || choice.questions.length === 0) return daily;

  const now = new Date();
  const today = localDay(now);
  const day = newToday({ questions: choice.questions, progress, pace: plan.pace, dueCount, holdAbove: plan.holdAbove, now });
  const total = choice.questions.length;
  const started = total - day.remaining;
  const finish = finishDay(day.remaining, plan.pace, day.doneToday.length, today);
  const check = checkTarget(day.remaining, plan.pace, day.doneToday.length, today, plan.targetDate);

  return (
    <>
      {daily}
      <section class="dashboard-section" aria-labelledby="dashboard-new-today">
        <div class="dashboard-section-header">
          <h2 id="dashboard-new-today" class="dashboard-section-heading">New today</h2>
          <span class="study-plan-name">{choice.name}</span>
        </div>
        {day.held && (
          <p class="glass study-note" role="status">
            {`New questions wait while more than ${plan.holdAbove} reviews are due.`}
          </p>
        )}
        {day.finished && <p class="glass study-note">{`Plan finished: every question of ${choice.name} is started.`}</p>}
        {!day.held && !day.finished && day.next.length === 0 && (
          <p class="glass study-note">{`Today's ${plan.pace} new ${plan.pace === 1 ? 'question is' : 'questions are'} done.`}</p>
        )}
        {day.next.length > 0 && (
          <div class="dashboard-rows">
            {day.next.map((q) =>
              trackedIds.has(q.id) ? (
                <QuestionRow key={q.id} question={q} record={recordFor(progress, q.id)} concealed={concealsDetails(recordFor(progress, q.id), interviewMode)} />
              ) : (
                <StartRow key={q.id} question={q} tracked={false} onStarted={onChanged} />
              ),
            )}
          </div>
        )}
      </section>

      <section class="glass study-progress" aria-labelledby="dashboard-plan-progress">
        <h2 id="dashboard-plan-progress" class="dashboard-section-heading">Plan progress</h2>
        <p class="study-progress-count">{`${started} of ${total} solved`}</p>
        <progress class="study-progress-bar" max={total} value={started} aria-label={`${choice.name}: ${started} of ${total} solved`} />
        {!day.finished && (
          <p class="study-progress-finish">
            {`At ${plan.pace} a day you finish on ${dayText(finish)}.`} {targetText(check, plan.targetDate)}
          </p>
        )}
        <ul class="study-progress-categories" aria-label="Progress by category">
          {byCategory(choice.questions, progress).map(([category, done, all]) => (
            <li>
              <span>{category}</span>
              <span class="study-progress-category-count">{`${done}/${all}`}</span>
            </li>
          ))}
        </ul>
      </section>
    </>
  );
}
