// LeetCode's own plans as last read from its public service, kept in the store so they show
// offline and are read again at most weekly.
import type { FetchedPlan } from './listChoices';
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import type { Question } from './questionTypes';
import { LEETCODE_PLANS_KEY } from './trackerKeys';
import { readTrackerEntry, readTrackerValue, writeTrackerValue } from './valueRouting';

/** The plans offered, by the slug the service knows them by, in the order shown. */
export const LEETCODE_PLAN_SLUGS = ['leetcode-75', 'top-interview-150'] as const;
export type LeetCodePlanSlug = (typeof LEETCODE_PLAN_SLUGS)[number];

export const PLAN_REFRESH_DAYS = 7;

export interface StoredPlan {
  name: string;
  readAt: string;
  questions: Question[];
}

const DIFFICULTIES = ['Easy', 'Medium', 'Hard'];

function isQuestion(value: unknown): value is Question {
  return (
    isPlainObject(value) && typeof value.id === 'number' && typeof value.title === 'string' && typeof value.slug === 'string' &&
    typeof value.difficulty === 'string' && DIFFICULTIES.includes(value.difficulty) && Array.isArray(value.topics) &&
    typeof value.category === 'string'
  );
}

function storedPlanOf(value: unknown): StoredPlan | null {
  if (!isPlainObject(value) || typeof value.name !== 'string' || typeof value.readAt !== 'string' || !Array.isArray(value.questions)) return null;
  return { name: value.name, readAt: value.readAt, questions: value.questions.filter(isQuestion) };
}

/** The plans in the store, in the order offered; a plan never read is left out. */
export function fetchedPlansOf(stored: unknown): (FetchedPlan & { readAt: string })[] {
  if (!isPlainObject(stored)) return [];
  return LEETCODE_PLAN_SLUGS.flatMap((slug) => {
    const plan = storedPlanOf(stored[slug]);
    return plan ? [{ id: slug, name: plan.name, questions: plan.questions, readAt: plan.readAt }] : [];
  });
}

export function getFetchedPlans(): Promise<(FetchedPlan & { readAt: string })[]> {
  return runQueued(async () => fetchedPlansOf(await readTrackerValue<unknown>(LEETCODE_PLANS_KEY, {})));
}

export function saveFetchedPlan(slug: LeetCodePlanSlug, plan: StoredPlan): Promise<void> {
  return runQueued(async () => {
    const read = await readTrackerEntry<Record<string, unknown>>(LEETCODE_PLANS_KEY, {});
    await writeTrackerValue(LEETCODE_PLANS_KEY, { ...read.value, [slug]: plan }, read);
  });
}
