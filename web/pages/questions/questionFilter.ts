// Which tracked questions the list shows for the current choices.
import type { ProgressMap, Question } from '../../tracker';
import { recordFor } from '../../tracker';

export type DifficultyChoice = 'All' | 'Easy' | 'Medium' | 'Hard';
export type StatusChoice = 'all' | 'not_started' | 'reviewing';

export interface QuestionFilters {
  text: string;
  difficulty: DifficultyChoice;
  status: StatusChoice;
  category: string;
}

export const NO_FILTERS: QuestionFilters = { text: '', difficulty: 'All', status: 'all', category: 'All' };

export function questionStatus(progress: ProgressMap, id: number): string {
  return recordFor(progress, id)?.status ?? 'not_started';
}

/**
 * The text test looks at titles and topics only. Emptiness is judged on the trimmed text but
 * the match uses the text as typed, so a trailing space narrows the match.
 */
function matchesText(question: Question, text: string): boolean {
  if (text.trim() === '') return true;
  const needle = text.toLowerCase();
  return question.title.toLowerCase().includes(needle) || question.topics.some((t) => t.toLowerCase().includes(needle));
}

function matchesFilters(question: Question, status: string, filters: QuestionFilters): boolean {
  return (
    (filters.difficulty === 'All' || filters.difficulty === question.difficulty) &&
    (filters.category === 'All' || filters.category === question.category) &&
    (filters.status === 'all' || filters.status === status) &&
    matchesText(question, filters.text)
  );
}

export function shownQuestions(tracked: readonly Question[], progress: ProgressMap, filters: QuestionFilters): Question[] {
  return tracked.filter((q) => matchesFilters(q, questionStatus(progress, q.id), filters));
}
