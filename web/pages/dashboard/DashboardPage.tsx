// The start page: what is due today, counters, and the latest first solves.
import { CATALOGUE, getAllProgress, getCustomQuestions, type ProgressMap, type Question } from '../../tracker';
import { useEffect, useMemo, useState } from 'preact/hooks';
import { PageHeading } from '../shared/PageHeading';
import { concealsDetails } from '../shared/interviewMode';
import { useInterviewMode } from '../shared/useInterviewMode';
import { useLoaded } from '../shared/useLoaded';
import { QuestionRow } from '../shared/QuestionRow';
import { recordFor } from '../../tracker';
import { recentlySolved, solvedCount } from './dashboardLists';
import { dueTracked } from '../../tracker';
import { SolveInbox } from './SolveInbox';
import { SyncNotice } from './SyncNotice';
import { DashboardCharts } from './DashboardCharts';
import { StudyPlanPanel } from './StudyPlanPanel';
import { MedianTimes, TodayMinutes } from './ReviewTime';
import './dashboard.css';

function Counter({ label, value, tone }: { label: string; value: number; tone: string }) {
  return (
    <div class="glass dashboard-counter">
      <div class={`dashboard-counter-value dashboard-counter-${tone}`}>{value}</div>
      <div class="dashboard-counter-label">{label}</div>
    </div>
  );
}

function Rows(props: { questions: Question[]; progress: ProgressMap; interviewMode: boolean }) {
  const { questions, progress, interviewMode } = props;
  return (
    <div class="dashboard-rows">
      {questions.map((q) => {
        const record = recordFor(progress, q.id);
        return <QuestionRow key={q.id} question={q} record={record} concealed={concealsDetails(record, interviewMode)} />;
      })}
    </div>
  );
}

export default function DashboardPage() {
  const interviewMode = useInterviewMode();
  // A failed read leaves the page as it first showed itself, without a message.
  const [version, setVersion] = useState(0);
  const progress = useLoaded<ProgressMap>(getAllProgress, {}, version);
  const custom = useLoaded<Question[]>(getCustomQuestions, [], version);

  const solved = solvedCount(progress);
  const due = dueTracked(custom, progress);
  const recent = recentlySolved(CATALOGUE, progress);
  // The charts depend on today's date, so they are drawn only in the browser, after the
  // first paint that the build rendered; they show once something is tracked.
  const [drawn, setDrawn] = useState(false);
  useEffect(() => setDrawn(true), []);
  const now = useMemo(() => new Date(), [progress]);
  const tracked = Object.keys(progress).length > 0;

  return (
    <div class="page-column dashboard">
      <PageHeading title="Dashboard" subtitle="Your LeetCode memory trainer" />

      <SyncNotice />

      <div class="dashboard-counters">
        <Counter label="Solved" value={solved} tone="solved" />
        <Counter label="Due Today" value={due.length} tone="due" />
        <Counter label="Total" value={CATALOGUE.length} tone="total" />
      </div>

      <SolveInbox onRecorded={() => setVersion((v) => v + 1)} />

      {due.length > 0 && (
        <section class="dashboard-section" aria-labelledby="dashboard-due">
          <div class="dashboard-section-header">
            <h2 id="dashboard-due" class="dashboard-section-heading">Due Today</h2>
            <span class="dashboard-due-pill">{due.length}</span>
          </div>
          <TodayMinutes due={due} progress={progress} custom={custom} />
          <Rows questions={due} progress={progress} interviewMode={interviewMode} />
        </section>
      )}

      {drawn && (
        <StudyPlanPanel
          progress={progress}
          dueCount={due.length}
          interviewMode={interviewMode}
          version={version}
          onChanged={() => setVersion((v) => v + 1)}
        />
      )}

      {due.length === 0 && solved > 0 && (
        <div class="glass dashboard-caught-up">
          <div class="dashboard-caught-up-icon">🎉</div>
          <p class="dashboard-caught-up-title">All caught up!</p>
          <p class="dashboard-caught-up-text">No reviews due today.</p>
        </div>
      )}

      {recent.length > 0 && (
        <section class="dashboard-section" aria-labelledby="dashboard-recent">
          <h2 id="dashboard-recent" class="dashboard-section-heading">Recently Solved</h2>
          <Rows questions={recent} progress={progress} interviewMode={interviewMode} />
        </section>
      )}

      {drawn && tracked && <DashboardCharts progress={progress} now={now} custom={custom} />}
      {drawn && tracked && <MedianTimes progress={progress} custom={custom} now={now} />}

      {solved === 0 && (
        <div class="glass dashboard-start">
          <div class="dashboard-start-icon">🧠</div>
          <p class="dashboard-start-title">Start tracking your progress</p>
          <p class="dashboard-start-text">Browse questions, mark them solved, and we'll remind you when to review.</p>
          <a class="btn-outline dashboard-start-link" href="/leetcode/tracker/questions/">
            Browse Questions
          </a>
        </div>
      )}
    </div>
  );
}
