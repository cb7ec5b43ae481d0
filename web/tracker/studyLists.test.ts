import { describe, expect, it } from 'vitest';
import {
  addToList, createList, deleteList, moveInList, removeFromList, renameList, slugsOf, userListsOf,
  type ListResult, type StoredList,
} from './studyLists';

const T1 = '2026-03-01T09:00:00.000Z';
const T2 = '2026-03-02T09:00:00.000Z';

function lists(result: ListResult): Record<string, unknown> {
  if (!result.ok) throw new Error(result.error);
  return result.lists;
}

const made = lists(createList({}, 'l1', ' Graphs ', T1, ['two-sum', '3sum', 'two-sum', 'word-ladder']));
const order = (stored: Record<string, unknown>, id = 'l1') => slugsOf(stored[id] as StoredList);

describe('study lists', () => {
  it('a new list holds its questions once each, in order, named without spaces around', () => {
    expect(userListsOf(made)).toEqual([{ id: 'l1', name: 'Graphs', slugs: ['two-sum', '3sum', 'word-ladder'] }]);
  });

  it.each([
    ['an empty name', '  ', 'A list needs a name.'],
    ['a name taken, in other letters', 'graphs', 'A list named "graphs" already exists.'],
    ['a name too long', 'x'.repeat(81), 'A list name has at most 80 characters.'],
  ])('refuses %s', (_name, name, error) => {
    expect(createList(made, 'l2', name, T2)).toEqual({ ok: false, error });
  });

  it('renames, keeping its own name free to take again', () => {
    expect(userListsOf(lists(renameList(made, 'l1', 'GRAPHS', T2)))[0].name).toBe('GRAPHS');
    expect(renameList(made, 'gone', 'X', T2)).toEqual({ ok: false, error: 'That list no longer exists.' });
  });

  it('adds at the end only what is missing; a removed question can come back', () => {
    const added = lists(addToList(made, 'l1', ['3sum', 'climbing-stairs'], T2));
    expect(order(added)).toEqual(['two-sum', '3sum', 'word-ladder', 'climbing-stairs']);
    const removed = lists(removeFromList(added, 'l1', '3sum', T2));
    expect(order(removed)).toEqual(['two-sum', 'word-ladder', 'climbing-stairs']);
    expect((removed.l1 as StoredList).items['3sum']).toEqual({ position: 1, at: T2, removed: true });
    expect(order(lists(addToList(removed, 'l1', ['3sum'], T2)))).toEqual(['two-sum', 'word-ladder', 'climbing-stairs', '3sum']);
  });

  it.each([
    ['to the top', 'word-ladder', 0, ['word-ladder', 'two-sum', '3sum']],
    ['down one', 'two-sum', 1, ['3sum', 'two-sum', 'word-ladder']],
    ['to the end', 'two-sum', 2, ['3sum', 'word-ladder', 'two-sum']],
    ['past the end, clamped', 'two-sum', 9, ['3sum', 'word-ladder', 'two-sum']],
  ])('moves a question %s, stamping only that question', (_name, slug, index, expected) => {
    const moved = lists(moveInList(made, 'l1', slug, index, T2));
    expect(order(moved)).toEqual(expected);
    const stamped = Object.entries((moved.l1 as StoredList).items).filter(([, e]) => e.at === T2).map(([s]) => s);
    expect(stamped).toEqual([slug]);
  });

  it('keeps the order right when moves have halved the room between two places many times', () => {
    let stored = made;
    const expected = order(made);
    for (let i = 0; i < 80; i++) {
      const last = order(stored).at(-1)!;
      stored = lists(moveInList(stored, 'l1', last, 1, T2));
      expected.splice(1, 0, expected.pop()!);
      expect(order(stored)).toEqual(expected);
    }
  });

  it('deletes a list; unreadable stored lists are not shown but kept', () => {
    const withBroken = { ...made, l9: 'broken' };
    expect(userListsOf(withBroken).map((l) => l.id)).toEqual(['l1']);
    expect(lists(deleteList(withBroken, 'l1'))).toEqual({ l9: 'broken' });
  });
});
