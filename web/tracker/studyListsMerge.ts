// Two copies of the study lists joined as the host's merge of store files joins them: each
// question of a list by its later change, the name by when it was given, lists new on either
// side kept. Used by an import, which has no change times of whole lists.
import { isPlainObject } from './progressShape';
import { isStoredList } from './studyLists';

const text = (value: unknown) => JSON.stringify(value) ?? '';
const stamp = (value: unknown, member: string): string =>
  isPlainObject(value) && typeof value[member] === 'string' ? (value[member] as string) : '';

function later<T>(a: T, timeA: string, b: T, timeB: string): T {
  if (timeA !== timeB) return timeA > timeB ? a : b;
  return text(a) >= text(b) ? a : b;
}

function mergeList(a: Record<string, unknown>, b: Record<string, unknown>): Record<string, unknown> {
  const items: Record<string, unknown> = { ...(b.items as Record<string, unknown>) };
  for (const [slug, entry] of Object.entries(a.items as Record<string, unknown>)) {
    items[slug] = slug in items ? later(entry, stamp(entry, 'at'), items[slug], stamp(items[slug], 'at')) : entry;
  }
  const named = later(a, stamp(a, 'nameAt'), b, stamp(b, 'nameAt'));
  return { ...b, ...a, name: named.name, nameAt: named.nameAt, items };
}

/** `mine` may hold anything a store held; unreadable lists of `theirs` are not taken. */
export function mergeStudyLists(mine: unknown, theirs: unknown): { lists: Record<string, unknown>; added: number } {
  const lists: Record<string, unknown> = isPlainObject(mine) ? { ...mine } : {};
  let added = 0;
  if (!isPlainObject(theirs)) return { lists, added };
  for (const [id, list] of Object.entries(theirs)) {
    if (!isStoredList(list)) continue;
    const here = lists[id];
    if (isStoredList(here)) {
      lists[id] = mergeList(here as unknown as Record<string, unknown>, list as unknown as Record<string, unknown>);
    } else {
      lists[id] = list;
      added += 1;
    }
  }
  return { lists, added };
}
