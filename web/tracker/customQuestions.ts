import { CATALOGUE } from './catalogue';
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import type { Question } from './questionTypes';
import { CUSTOM_QUESTIONS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValue } from './valueRouting';

function isQuestion(value: unknown): value is Question {
  return (
    isPlainObject(value) &&
    typeof value.id === 'number' &&
    typeof value.title === 'string' &&
    typeof value.slug === 'string' &&
    typeof value.difficulty === 'string' &&
    Array.isArray(value.topics) &&
    value.topics.every((topic) => typeof topic === 'string') &&
    typeof value.category === 'string'
  );
}

function readStoredList(): Promise<unknown[]> {
  return readTrackerValue<unknown[]>(CUSTOM_QUESTIONS_KEY, []);
}

// Unreadable entries are left out of what pages see but kept in the stored list.
export function getCustomQuestions(): Promise<Question[]> {
  return runQueued(async () => (await readStoredList()).filter(isQuestion));
}

// Only the custom list is searched for a duplicate; keeping catalogue ids out is the
// caller's task. Resolves with the custom questions as getCustomQuestions would read them next.
export function addCustomQuestion(question: Question): Promise<Question[]> {
  return runQueued(async () => {
    const list = await readStoredList();
    if (list.some((entry) => isPlainObject(entry) && entry.id === question.id)) return list.filter(isQuestion);
    const added = [...list, question];
    await writeTrackerValue(CUSTOM_QUESTIONS_KEY, added);
    return added.filter(isQuestion);
  });
}

// The catalogue in its order, then the custom questions in the order added.
export function trackedQuestions(customQuestions: readonly Question[]): Question[] {
  return [...CATALOGUE, ...customQuestions];
}

export async function getTrackedQuestions(): Promise<Question[]> {
  return trackedQuestions(await getCustomQuestions());
}
