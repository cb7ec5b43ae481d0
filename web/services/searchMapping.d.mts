// Types of searchMapping.mjs.
import type { Question } from '../tracker/questionTypes';

/** The service address for `query`, encoded as a URI component so "&" and "#" stay in it. */
export function serviceSearchAddress(base: string, query: string): string;

/** Entries of the service's answer in its order: paid-only items dropped, at most 20. */
export function mapSearchResults(answer: unknown): Question[];
