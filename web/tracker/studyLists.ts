// The user's study lists as stored: each question of a list is an entry of its own with its
// place and the time of its last change (removed ones stay as marked entries), so two machines
// that changed one list both keep their changes when the host merges their files.
import { isPlainObject } from './progressShape';

export interface ListEntry {
  position: number;
  at: string;
  removed?: true;
}

export interface StoredList {
  name: string;
  nameAt: string;
  createdAt: string;
  items: Record<string, ListEntry>;
}

/** A user list as pages show it: its live questions in order, as slugs. */
export interface UserList {
  id: string;
  name: string;
  slugs: string[];
}

export type ListResult = { ok: true; lists: Record<string, unknown> } | { ok: false; error: string };

export const MAX_LIST_NAME = 80;

function isEntry(value: unknown): value is ListEntry {
  return isPlainObject(value) && typeof value.position === 'number' && Number.isFinite(value.position) && typeof value.at === 'string';
}

export function isStoredList(value: unknown): value is StoredList {
  return isPlainObject(value) && typeof value.name === 'string' && isPlainObject(value.items);
}

/** Live slugs by place, then slug (so two machines that chose one place agree). */
export function slugsOf(list: StoredList): string[] {
  return Object.entries(list.items)
    .filter((pair): pair is [string, ListEntry] => isEntry(pair[1]) && pair[1].removed !== true)
    .sort(([a, x], [b, y]) => x.position - y.position || (a < b ? -1 : a > b ? 1 : 0))
    .map(([slug]) => slug);
}

/** The readable lists, oldest first; unreadable ones are kept in the store but not shown. */
export function userListsOf(stored: Record<string, unknown>): UserList[] {
  return Object.entries(stored)
    .filter((pair): pair is [string, StoredList] => isStoredList(pair[1]))
    .sort(([a, x], [b, y]) => String(x.createdAt ?? '').localeCompare(String(y.createdAt ?? '')) || a.localeCompare(b))
    .map(([id, list]) => ({ id, name: list.name, slugs: slugsOf(list) }));
}

function nameFault(stored: Record<string, unknown>, name: string, except?: string): string | null {
  if (name === '') return 'A list needs a name.';
  if (name.length > MAX_LIST_NAME) return `A list name has at most ${MAX_LIST_NAME} characters.`;
  const taken = userListsOf(stored).some((list) => list.id !== except && list.name.toLowerCase() === name.toLowerCase());
  return taken ? `A list named "${name}" already exists.` : null;
}

export function createList(stored: Record<string, unknown>, id: string, rawName: string, now: string, slugs: readonly string[] = []): ListResult {
  const name = rawName.trim();
  const fault = nameFault(stored, name);
  if (fault) return { ok: false, error: fault };
  const items: Record<string, ListEntry> = {};
  [...new Set(slugs)].forEach((slug, position) => (items[slug] = { position, at: now }));
  return { ok: true, lists: { ...stored, [id]: { name, nameAt: now, createdAt: now, items } } };
}

function withList(stored: Record<string, unknown>, id: string, change: (list: StoredList) => StoredList | string): ListResult {
  const list = stored[id];
  if (!isStoredList(list)) return { ok: false, error: 'That list no longer exists.' };
  const changed = change(list);
  return typeof changed === 'string' ? { ok: false, error: changed } : { ok: true, lists: { ...stored, [id]: changed } };
}

export function renameList(stored: Record<string, unknown>, id: string, rawName: string, now: string): ListResult {
  const name = rawName.trim();
  const fault = nameFault(stored, name, id);
  if (fault) return { ok: false, error: fault };
  return withList(stored, id, (list) => ({ ...list, name, nameAt: now }));
}

export function deleteList(stored: Record<string, unknown>, id: string): ListResult {
  if (!(id in stored)) return { ok: false, error: 'That list no longer exists.' };
  const { [id]: _gone, ...rest } = stored;
  return { ok: true, lists: rest };
}

function lastPosition(list: StoredList): number {
  const live = slugsOf(list);
  return live.length ? list.items[live[live.length - 1]].position : -1;
}

/** Adds the slugs missing from the list at its end, in the order given. */
export function addToList(stored: Record<string, unknown>, id: string, slugs: readonly string[], now: string): ListResult {
  return withList(stored, id, (list) => {
    const live = new Set(slugsOf(list));
    const items = { ...list.items };
    let position = lastPosition(list);
    for (const slug of slugs) {
      if (live.has(slug)) continue;
      live.add(slug);
      position += 1;
      items[slug] = { position, at: now };
    }
    return { ...list, items };
  });
}

export function removeFromList(stored: Record<string, unknown>, id: string, slug: string, now: string): ListResult {
  return withList(stored, id, (list) => {
    const entry = list.items[slug];
    if (!isEntry(entry) || entry.removed) return list;
    return { ...list, items: { ...list.items, [slug]: { position: entry.position, at: now, removed: true } } };
  });
}

// Places closer than this are renumbered rather than halved again.
const MIN_GAP = 1e-6;

/** Moves a question to `index` among the live ones (clamped). Only the moved question's entry
 * changes, unless the places have run out of room between two neighbours. */
export function moveInList(stored: Record<string, unknown>, id: string, slug: string, index: number, now: string): ListResult {
  return withList(stored, id, (list) => {
    const order = slugsOf(list);
    const from = order.indexOf(slug);
    if (from < 0) return 'That question is not in the list.';
    const to = Math.max(0, Math.min(order.length - 1, Math.trunc(index)));
    if (to === from) return list;
    const rest = order.filter((s) => s !== slug);
    const before = to > 0 ? list.items[rest[to - 1]].position : null;
    const after = to < rest.length ? list.items[rest[to]].position : null;
    const position = before === null ? after! - 1 : after === null ? before + 1 : (before + after) / 2;
    if (before !== null && after !== null && (after - before < MIN_GAP || position <= before || position >= after)) {
      rest.splice(to, 0, slug);
      const items = { ...list.items };
      rest.forEach((s, place) => {
        if (items[s].position !== place || s === slug) items[s] = { position: place, at: now };
      });
      return { ...list, items };
    }
    return { ...list, items: { ...list.items, [slug]: { position, at: now } } };
  });
}
