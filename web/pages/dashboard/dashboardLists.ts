// What the dashboard shows, derived from the progress map and the catalogue at every display.
import { isDueToday, trackedQuestions, type ProgressMap, type Question } from '../../tracker';
import { recordFor } from '../shared/recordFor';

export const RECENTLY_SOLVED_LIMIT = 5;

/** Every record, catalogue and custom questions alike, that stands for a solved question. */
export function solvedCount(progress: ProgressMap): number {
  return Object.values(progress).filter((r) => r?.status === 'reviewing' || r?.status === 'solved').length;
}

/**
 * Entries of `questions` whose next review has been reached, in their order. A "solved" record
 * is never due, whatever date it carries.
 */
export function dueToday(questions: readonly Question[], progress: ProgressMap): Question[] {
  return questions.filter((q) => {
    const record = recordFor(progress, q.id);
    return record !== null && record.status !== 'solved' && isDueToday(record.nextReviewDate);
  });
}

/**
 * What is due today among the tracked questions: the catalogue, then the custom questions in
 * the order added. The dashboard lists these and the reminder counts them, so the two agree.
 */
export function dueTracked(customQuestions: readonly Question[], progress: ProgressMap): Question[] {
  return dueToday(trackedQuestions(customQuestions), progress);
}

/**
 * Catalogue entries by first solve, latest first. The timestamps are compared as text, which
 * orders the fixed-width UTC form correctly; the stable sort keeps catalogue order for ties.
 */
export function recentlySolved(catalogue: readonly Question[], progress: ProgressMap): Question[] {
  const solved: { question: Question; at: string }[] = [];
  for (const question of catalogue) {
    const at = recordFor(progress, question.id)?.solvedAt;
    if (typeof at === 'string' && at !== '') solved.push({ question, at });
  }
  solved.sort((a, b) => (a.at === b.at ? 0 : a.at < b.at ? 1 : -1));
  return solved.slice(0, RECENTLY_SOLVED_LIMIT).map((s) => s.question);
}
