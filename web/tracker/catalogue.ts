import { CATALOGUE_ROWS } from './catalogueRows';
import type { Question } from './questionTypes';

// Titles whose address on the problem site does not follow the slug rule.
const SLUG_EXCEPTIONS: ReadonlyMap<number, string> = new Map([[50, 'powx-n']]);

export function slugFromTitle(title: string): string {
  return title
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

export const CATEGORIES: readonly string[] = CATALOGUE_ROWS.map(([category]) => category);

export const CATALOGUE: readonly Question[] = CATALOGUE_ROWS.flatMap(([category, rows]) =>
  rows.map(([id, title, difficulty, topics]) => ({
    id,
    title,
    slug: SLUG_EXCEPTIONS.get(id) ?? slugFromTitle(title),
    difficulty,
    topics: [...topics],
    category,
  })),
);
