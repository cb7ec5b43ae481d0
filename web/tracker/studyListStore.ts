// The user's study lists read and changed through the store, one queued operation each; a
// deleted list is marked so another machine's older copy does not bring it back.
import { marksAfterChange } from './deletionMarks';
import { runQueued } from './operationQueue';
import { nowTimestamp } from './scheduling';
import {
  addToList, createList, deleteList, moveInList, removeFromList, renameList, userListsOf,
  type ListResult, type UserList,
} from './studyLists';
import { DELETED_KEY, STUDY_LISTS_KEY } from './trackerKeys';
import { readTrackerEntry, readTrackerValue, writeTrackerValue, writeTrackerValues } from './valueRouting';

export type ListChange = { ok: true; lists: UserList[] } | { ok: false; error: string };

export function getUserLists(): Promise<UserList[]> {
  return runQueued(async () => userListsOf(await readTrackerValue<Record<string, unknown>>(STUDY_LISTS_KEY, {})));
}

function change(apply: (stored: Record<string, unknown>, now: string) => ListResult): Promise<ListChange> {
  return runQueued(async () => {
    const read = await readTrackerEntry<Record<string, unknown>>(STUDY_LISTS_KEY, {});
    const result = apply(read.value, nowTimestamp());
    if (!result.ok) return result;
    await writeTrackerValue(STUDY_LISTS_KEY, result.lists, read);
    return { ok: true, lists: userListsOf(result.lists) };
  });
}

export function newListId(): string {
  const bytes = new Uint8Array(8);
  crypto.getRandomValues(bytes);
  return `list-${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
}

/** Creates a list (with questions, for an import); resolves with its id among the lists. */
export async function createUserList(name: string, slugs: readonly string[] = []): Promise<ListChange & { id?: string }> {
  const id = newListId();
  const result = await change((stored, now) => createList(stored, id, name, now, slugs));
  return result.ok ? { ...result, id } : result;
}

export const renameUserList = (id: string, name: string): Promise<ListChange> =>
  change((stored, now) => renameList(stored, id, name, now));

export const addToUserList = (id: string, slugs: readonly string[]): Promise<ListChange> =>
  change((stored, now) => addToList(stored, id, slugs, now));

export const removeFromUserList = (id: string, slug: string): Promise<ListChange> =>
  change((stored, now) => removeFromList(stored, id, slug, now));

export const moveInUserList = (id: string, slug: string, index: number): Promise<ListChange> =>
  change((stored, now) => moveInList(stored, id, slug, index, now));

export function deleteUserList(id: string): Promise<ListChange> {
  return runQueued(async () => {
    const before = await readTrackerValue<Record<string, unknown>>(STUDY_LISTS_KEY, {});
    const result = deleteList(before, id);
    if (!result.ok) return result;
    const marks = marksAfterChange(
      await readTrackerValue<unknown>(DELETED_KEY, {}),
      { [STUDY_LISTS_KEY]: before },
      { [STUDY_LISTS_KEY]: result.lists },
      nowTimestamp(),
    );
    await writeTrackerValues([[DELETED_KEY, marks], [STUDY_LISTS_KEY, result.lists]]);
    return { ok: true, lists: userListsOf(result.lists) };
  });
}
