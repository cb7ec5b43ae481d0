// Every list a user can follow or filter by, resolved to questions in order: the built-in
// lists, LeetCode's plans as last read, and the user's own lists.
import { BLIND75_SLUGS } from './blind75Slugs';
import { CATALOGUE } from './catalogue';
import type { Question } from './questionTypes';
import type { UserList } from './studyLists';

export const ALL_LIST_ID = 'all';
export const BLIND75_LIST_ID = 'blind-75';

export type ListKind = 'built-in' | 'leetcode' | 'user';

export interface ListChoice {
  id: string;
  name: string;
  kind: ListKind;
  questions: Question[];
}

/** A plan of LeetCode's as read: its name and questions in order. */
export interface FetchedPlan {
  id: string;
  name: string;
  questions: Question[];
}

/** Questions by slug: what the user tracks wins over a fetched plan's copy of the same one. */
function bySlug(tracked: readonly Question[]): Map<string, Question> {
  return new Map(tracked.map((q) => [q.slug, q]));
}

export function listChoices(tracked: readonly Question[], userLists: readonly UserList[], plans: readonly FetchedPlan[] = []): ListChoice[] {
  const known = bySlug(tracked);
  const pick = (slugs: readonly string[]) => slugs.flatMap((slug) => known.get(slug) ?? []);
  return [
    { id: ALL_LIST_ID, name: 'All 149', kind: 'built-in', questions: [...CATALOGUE] },
    { id: BLIND75_LIST_ID, name: 'Blind 75', kind: 'built-in', questions: pick(BLIND75_SLUGS) },
    ...plans.map((plan): ListChoice => ({
      id: plan.id,
      name: plan.name,
      kind: 'leetcode',
      questions: plan.questions.map((q) => known.get(q.slug) ?? q),
    })),
    ...userLists.map((list): ListChoice => ({ id: list.id, name: list.name, kind: 'user', questions: pick(list.slugs) })),
  ];
}
