// How much of each catalogue category is solved: its solved questions of its total, in the
// catalogue's order of categories.
import type { ProgressMap, Question } from '../../tracker';

export interface CategoryCoverage {
  category: string;
  solved: number;
  total: number;
}

export function categoryCoverage(catalogue: readonly Question[], progress: ProgressMap): CategoryCoverage[] {
  const rows = new Map<string, CategoryCoverage>();
  for (const question of catalogue) {
    let row = rows.get(question.category);
    if (!row) {
      row = { category: question.category, solved: 0, total: 0 };
      rows.set(question.category, row);
    }
    row.total += 1;
    const status = progress[String(question.id)]?.status;
    if (status === 'reviewing' || status === 'solved') row.solved += 1;
  }
  return [...rows.values()];
}
