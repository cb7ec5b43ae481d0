// "New today": the plan's next questions not yet started, in list order, up to the pace; a
// question first solved today counts toward the pace. Derived at every display, like the
// due reviews, so the dashboard and the reminders agree.
import type { ProgressMap } from './progressTypes';
import type { Question } from './questionTypes';
import { recordFor } from './recordFor';
import { localDay, localDayOf } from './studyCalendar';

export interface NewTodayInput {
  /** The plan's questions in list order. */
  questions: readonly Question[];
  progress: ProgressMap;
  pace: number;
  dueCount: number;
  holdAbove: number | null;
  now: Date;
}

export interface NewToday {
  /** The questions to start today. */
  next: Question[];
  /** The plan's questions first solved today. */
  doneToday: Question[];
  /** New questions wait because more reviews than the hold allows are due. */
  held: boolean;
  /** Every question of the plan has been started. */
  finished: boolean;
  /** The plan's questions not started yet. */
  remaining: number;
}

/** Whether a question has been started: solved at least once, or reviewing. */
export function isStarted(progress: ProgressMap, question: Question): boolean {
  const record = recordFor(progress, question.id);
  return record !== null && (record.status === 'reviewing' || record.status === 'solved' || record.solvedAt !== null);
}

export function newToday(input: NewTodayInput): NewToday {
  const today = localDay(input.now);
  const unstarted = input.questions.filter((q) => !isStarted(input.progress, q));
  const doneToday = input.questions.filter(
    (q) => isStarted(input.progress, q) && localDayOf(recordFor(input.progress, q.id)?.solvedAt) === today,
  );
  const held = input.holdAbove !== null && input.dueCount > input.holdAbove && unstarted.length > 0;
  const room = held ? 0 : Math.max(0, input.pace - doneToday.length);
  return { next: unstarted.slice(0, room), doneToday, held, finished: unstarted.length === 0, remaining: unstarted.length };
}
