// What the dashboard shows, derived from the progress map and the catalogue at every display.
import { recordFor, type ProgressMap, type Question } from '../../tracker';

const RECENTLY_SOLVED_LIMIT = 5;

/** Every record, catalogue and custom questions alike, that stands for a solved question. */
export function solvedCount(progress: ProgressMap): number {
  return Object.values(progress).filter((r) => r?.status === 'reviewing' || r?.status === 'solved').length;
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
