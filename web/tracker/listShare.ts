// A list shared as a small JSON file: its name and, per question, slug, title and difficulty
// (and the problem number, so a question new to the reader can be tracked). Checked whole
// before anything changes.
import { MAX_JSON_DEPTH, nestsDeeperThan } from './jsonDepth';
import { isPlainObject } from './progressShape';
import type { Difficulty, Question } from './questionTypes';
import { MAX_LIST_NAME } from './studyLists';

const LIST_FORMAT = 'mirevo-list';
const LIST_VERSION = 1;
const MAX_SHARED_QUESTIONS = 5000;
const SLUG = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
const DIFFICULTIES: readonly string[] = ['Easy', 'Medium', 'Hard'];

export interface SharedQuestion {
  slug: string;
  title: string;
  difficulty: Difficulty;
  id?: number;
}

export interface SharedList {
  name: string;
  questions: SharedQuestion[];
}

export function listShareText(name: string, questions: readonly Question[]): string {
  return JSON.stringify(
    {
      format: LIST_FORMAT,
      version: LIST_VERSION,
      name,
      questions: questions.map((q) => ({ id: q.id, slug: q.slug, title: q.title, difficulty: q.difficulty })),
    },
    null,
    2,
  );
}

function questionFault(value: unknown): string | null {
  if (!isPlainObject(value)) return 'is not an object';
  if (typeof value.slug !== 'string' || !SLUG.test(value.slug)) return '"slug" is not a question slug';
  if (typeof value.title !== 'string' || value.title.trim() === '') return '"title" is not text';
  if (typeof value.difficulty !== 'string' || !DIFFICULTIES.includes(value.difficulty)) {
    return '"difficulty" is not "Easy", "Medium" or "Hard"';
  }
  if (value.id !== undefined && (typeof value.id !== 'number' || !Number.isInteger(value.id) || value.id <= 0)) {
    return '"id" is not a question number';
  }
  return null;
}

export function parseListShare(text: string): { ok: true; list: SharedList } | { ok: false; error: string } {
  const fail = (error: string) => ({ ok: false as const, error });
  if (nestsDeeperThan(text)) return fail(`The file nests values deeper than ${MAX_JSON_DEPTH} levels.`);
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return fail(`The file is not JSON: ${(error as Error).message}`);
  }
  if (!isPlainObject(parsed) || parsed.format !== LIST_FORMAT) return fail('The file is not a shared Mirevo list.');
  if (typeof parsed.version !== 'number' || parsed.version > LIST_VERSION) {
    return fail(`The list was written by a newer Mirevo (format version ${String(parsed.version)}); this one reads version ${LIST_VERSION}.`);
  }
  if (typeof parsed.name !== 'string' || parsed.name.trim() === '') return fail('The list has no name.');
  if (parsed.name.trim().length > MAX_LIST_NAME) return fail(`The list's name is longer than ${MAX_LIST_NAME} characters.`);
  if (!Array.isArray(parsed.questions)) return fail('"questions" is not a list.');
  if (parsed.questions.length > MAX_SHARED_QUESTIONS) return fail(`The list holds more than ${MAX_SHARED_QUESTIONS} questions.`);
  for (const [index, question] of parsed.questions.entries()) {
    const fault = questionFault(question);
    if (fault) return fail(`Question ${index + 1} ${fault.startsWith('is ') ? fault : `: ${fault}`}.`.replace(' :', ':'));
  }
  const questions = (parsed.questions as Record<string, unknown>[]).map((q) => ({
    slug: q.slug as string,
    title: (q.title as string).trim(),
    difficulty: q.difficulty as Difficulty,
    ...(typeof q.id === 'number' ? { id: q.id } : {}),
  }));
  return { ok: true, list: { name: parsed.name.trim(), questions } };
}

/**
 * What importing the list needs: the custom questions to add for slugs not tracked yet, and
 * the slugs that cannot be tracked (no problem number, or a number already used by another
 * question).
 */
export function sharedListPlan(list: SharedList, tracked: readonly Question[]): { add: Question[]; skipped: string[]; slugs: string[] } {
  const bySlug = new Map(tracked.map((q) => [q.slug, q]));
  const ids = new Set(tracked.map((q) => q.id));
  const add: Question[] = [];
  const skipped: string[] = [];
  const slugs: string[] = [];
  for (const q of list.questions) {
    if (bySlug.has(q.slug)) {
      slugs.push(q.slug);
    } else if (q.id !== undefined && !ids.has(q.id)) {
      const question: Question = { id: q.id, title: q.title, slug: q.slug, difficulty: q.difficulty, topics: [], category: 'General' };
      add.push(question);
      bySlug.set(q.slug, question);
      ids.add(q.id);
      slugs.push(q.slug);
    } else {
      skipped.push(q.title);
    }
  }
  return { add, skipped, slugs };
}
