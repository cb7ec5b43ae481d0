// A shared list taken in: the questions it names that are not tracked become custom questions,
// and the list is made under its name (a number added when the name is taken), in one write.
import { CATALOGUE } from './catalogue';
import { runQueued } from './operationQueue';
import { nowTimestamp } from './scheduling';
import { parseListShare, sharedListPlan } from './listShare';
import { createList, userListsOf } from './studyLists';
import { CUSTOM_QUESTIONS_KEY, STUDY_LISTS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValues } from './valueRouting';
import { isPlainObject } from './progressShape';
import type { Question } from './questionTypes';

export type ListImport =
  | { ok: true; id: string; name: string; count: number; added: number; skipped: string[] }
  | { ok: false; error: string };

function freeName(stored: Record<string, unknown>, name: string): string {
  const taken = new Set(userListsOf(stored).map((l) => l.name.toLowerCase()));
  if (!taken.has(name.toLowerCase())) return name;
  for (let n = 2; ; n++) {
    const candidate = `${name} (${n})`;
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
}

export function importSharedList(text: string, id: string): Promise<ListImport> {
  return runQueued(async () => {
    const parsed = parseListShare(text);
    if (!parsed.ok) return parsed;
    const custom = await readTrackerValue<unknown[]>(CUSTOM_QUESTIONS_KEY, []);
    const readable = custom.filter((q): q is Question => isPlainObject(q) && typeof q.id === 'number' && typeof q.slug === 'string');
    const plan = sharedListPlan(parsed.list, [...CATALOGUE, ...readable]);
    const stored = await readTrackerValue<Record<string, unknown>>(STUDY_LISTS_KEY, {});
    const name = freeName(stored, parsed.list.name).slice(0, 80);
    const made = createList(stored, id, name, nowTimestamp(), plan.slugs);
    if (!made.ok) return made;
    await writeTrackerValues([
      [CUSTOM_QUESTIONS_KEY, [...custom, ...plan.add]],
      [STUDY_LISTS_KEY, made.lists],
    ]);
    return { ok: true, id, name, count: new Set(plan.slugs).size, added: plan.add.length, skipped: plan.skipped };
  });
}
