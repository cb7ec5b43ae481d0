// Which questions are due, derived from the progress map at every display. The dashboard lists
// these and the reminder counts them, so the two agree.
import { trackedQuestions } from './customQuestions';
import type { ProgressMap } from './progressTypes';
import type { Question } from './questionTypes';
import { recordFor } from './recordFor';
import { isDueToday } from './scheduling';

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

/** What is due today among the tracked questions: the catalogue, then the custom questions in the order added. */
export function dueTracked(customQuestions: readonly Question[], progress: ProgressMap): Question[] {
  return dueToday(trackedQuestions(customQuestions), progress);
}
