// LeetCode's public study plans and its daily question, read through the host's proxy (no
// sign-in needed). Plans are kept in the store and read again at most weekly; the daily
// question is read once a day. Offline, nothing changes and nothing is said.
import {
  LEETCODE_PLAN_SLUGS, PLAN_REFRESH_DAYS, daysBetween, getFetchedPlans, localDay, localDayOf, readTrackerValue,
  runQueued, saveFetchedPlan, writeTrackerValue, type LeetCodePlanSlug, type Question, type StoredPlan,
} from '../tracker';
import { LeetCodeClient, LeetCodeError, SHAPE_TEXT, isObject } from './leetcodeGraphql';

const QUESTION_FIELDS = 'questionFrontendId title titleSlug difficulty topicTags { name slug }';

export const PLAN_QUERY = `query studyPlanV2Detail($planSlug: String!) {
  studyPlanV2Detail(planSlug: $planSlug) { name planSubGroups { name questions { ${QUESTION_FIELDS} } } }
}`;

export const DAILY_QUERY = `query questionOfToday {
  activeDailyCodingChallengeQuestion { date link question { ${QUESTION_FIELDS} } }
}`;

// The daily question as last read, with the local day it was read on.
export const DAILY_KEY = 'lc-leetcode-daily';

const SLUG = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

const shapeFault = (): LeetCodeError => new LeetCodeError('shape', SHAPE_TEXT);

function difficultyOf(value: unknown): Question['difficulty'] | null {
  if (typeof value !== 'string') return null;
  const word = value.charAt(0).toUpperCase() + value.slice(1).toLowerCase();
  return word === 'Easy' || word === 'Medium' || word === 'Hard' ? word : null;
}

/** One question of an answer in the tracker's shape (a custom question's category: its first topic). */
export function questionOfAnswer(value: unknown): Question | null {
  if (!isObject(value)) return null;
  const id = typeof value.questionFrontendId === 'string' ? Number(value.questionFrontendId) : NaN;
  const difficulty = difficultyOf(value.difficulty);
  if (!Number.isInteger(id) || id <= 0 || typeof value.title !== 'string' || value.title.trim() === '') return null;
  if (typeof value.titleSlug !== 'string' || !SLUG.test(value.titleSlug) || difficulty === null) return null;
  const topics = Array.isArray(value.topicTags)
    ? value.topicTags.flatMap((tag) => (isObject(tag) && typeof tag.name === 'string' ? [tag.name] : []))
    : [];
  return { id, title: value.title.trim(), slug: value.titleSlug, difficulty, topics, category: topics[0] ?? 'General' };
}

/** A plan's answer as its name and questions in order; a question that cannot be read is left
 * out, a plan whose form is not the expected one is refused whole. */
export function parsePlanAnswer(data: Record<string, unknown>): { name: string; questions: Question[] } {
  const plan = data.studyPlanV2Detail;
  if (!isObject(plan) || typeof plan.name !== 'string' || !Array.isArray(plan.planSubGroups)) throw shapeFault();
  const questions: Question[] = [];
  const seen = new Set<string>();
  for (const group of plan.planSubGroups) {
    if (!isObject(group) || !Array.isArray(group.questions)) throw shapeFault();
    for (const entry of group.questions) {
      const question = questionOfAnswer(entry);
      if (question && !seen.has(question.slug)) {
        seen.add(question.slug);
        questions.push(question);
      }
    }
  }
  if (questions.length === 0) throw shapeFault();
  return { name: plan.name, questions };
}

export interface DailyQuestion {
  date: string;
  link: string;
  question: Question;
}

export function parseDailyAnswer(data: Record<string, unknown>): DailyQuestion {
  const daily = data.activeDailyCodingChallengeQuestion;
  if (!isObject(daily) || typeof daily.date !== 'string' || typeof daily.link !== 'string') throw shapeFault();
  const question = questionOfAnswer(daily.question);
  if (!question) throw shapeFault();
  return { date: daily.date, link: daily.link, question };
}

/** Reads again each plan never read or read more than a week ago; resolves with whether any
 * plan changed. A failure leaves what was stored. */
export async function refreshPlans(now = new Date(), client = new LeetCodeClient()): Promise<boolean> {
  const stored = new Map((await getFetchedPlans()).map((plan) => [plan.id, plan.readAt]));
  let changed = false;
  for (const slug of LEETCODE_PLAN_SLUGS) {
    const readOn = localDayOf(stored.get(slug));
    if (readOn !== null && daysBetween(readOn, localDay(now)) < PLAN_REFRESH_DAYS) continue;
    try {
      const answer = parsePlanAnswer(await client.query(PLAN_QUERY, { planSlug: slug }));
      const plan: StoredPlan = { name: answer.name, readAt: now.toISOString(), questions: answer.questions };
      await saveFetchedPlan(slug as LeetCodePlanSlug, plan);
      changed = true;
    } catch {
      // Offline or an unexpected answer: the plan stays as last read.
    }
  }
  return changed;
}

function storedDaily(value: unknown): (DailyQuestion & { readOn: string }) | null {
  if (!isObject(value) || typeof value.readOn !== 'string' || typeof value.date !== 'string' || typeof value.link !== 'string') return null;
  const q = value.question;
  if (!isObject(q) || typeof q.id !== 'number' || typeof q.title !== 'string' || typeof q.slug !== 'string') return null;
  const difficulty = difficultyOf(q.difficulty);
  if (difficulty === null || !Array.isArray(q.topics) || typeof q.category !== 'string') return null;
  const question: Question = { id: q.id, title: q.title, slug: q.slug, difficulty, topics: q.topics.filter((t): t is string => typeof t === 'string'), category: q.category };
  return { readOn: value.readOn, date: value.date, link: value.link, question };
}

/** Today's question: as read earlier today, or read now; null when it cannot be had. */
export async function dailyQuestion(now = new Date(), client = new LeetCodeClient()): Promise<DailyQuestion | null> {
  const today = localDay(now);
  const kept = storedDaily(await runQueued(() => readTrackerValue<unknown>(DAILY_KEY, {})));
  if (kept?.readOn === today) return kept;
  let data: Record<string, unknown>;
  try {
    data = await client.query(DAILY_QUERY, {});
  } catch {
    return null;
  }
  let daily: DailyQuestion;
  try {
    daily = parseDailyAnswer(data);
  } catch {
    return null;
  }
  // Only what was checked is kept, never the answer as it came.
  await runQueued(() => writeTrackerValue(DAILY_KEY, { readOn: today, ...daily })).catch(() => undefined);
  return daily;
}
