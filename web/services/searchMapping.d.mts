// Types of searchMapping.mjs.
import type { Question } from '../tracker/questionTypes';

/** Entries of the service's answer in its order: paid-only items dropped, at most 20. */
export function mapSearchResults(answer: unknown): Question[];
