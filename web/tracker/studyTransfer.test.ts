// The study lists and the plan in export, import and restore, in a browser's local storage.
import { beforeEach, describe, expect, it } from 'vitest';
import { applyImport, exportTrackerText, planImport, restoreTrackerValues } from './dataTransfer';
import { mergeStudyLists } from './studyListsMerge';

const T = (day: number) => `2026-03-${String(day).padStart(2, '0')}T09:00:00.000Z`;
const list = (name: string, nameDay: number, items: Record<string, unknown>) => ({ name, nameAt: T(nameDay), createdAt: T(1), items });
const stored = (key: string): unknown => JSON.parse(localStorage.getItem(key) ?? 'null');

beforeEach(() => localStorage.clear());

describe('joining study lists on import', () => {
  it.each([
    [
      'a question added on each side: both kept',
      { l1: list('A', 1, { 'two-sum': { position: 0, at: T(2) } }) },
      { l1: list('A', 1, { '3sum': { position: 0, at: T(3) } }) },
      { l1: list('A', 1, { 'two-sum': { position: 0, at: T(2) }, '3sum': { position: 0, at: T(3) } }) },
      0,
    ],
    [
      'removed there later than moved here: removed; renamed here later: the name here',
      { l1: list('Here', 5, { 'two-sum': { position: 3, at: T(2) } }) },
      { l1: list('There', 2, { 'two-sum': { position: 0, at: T(4), removed: true } }) },
      { l1: list('Here', 5, { 'two-sum': { position: 0, at: T(4), removed: true } }) },
      0,
    ],
    ['a list only in the file is added; an unreadable one is not', {}, { l2: list('New', 1, {}), l3: 'broken' }, { l2: list('New', 1, {}) }, 1],
  ])('%s', (_name, mine, theirs, want, added) => {
    expect(mergeStudyLists(mine, theirs)).toEqual({ lists: want, added });
  });
});

describe('export, import and restore', () => {
  const plan = { listId: 'l1', pace: 3, targetDate: null, holdAbove: null };

  it('the export carries the lists and the plan, and an import into another tracker brings them', async () => {
    localStorage.setItem('lc-study-lists', JSON.stringify({ l1: list('Mine', 1, { 'two-sum': { position: 0, at: T(2) } }) }));
    localStorage.setItem('lc-study-plan', JSON.stringify(plan));
    const text = await exportTrackerText();
    expect(JSON.parse(text)).toMatchObject({ 'lc-study-lists': { l1: { name: 'Mine' } }, 'lc-study-plan': plan });

    localStorage.clear();
    localStorage.setItem('lc-study-lists', JSON.stringify({ l9: list('Other', 1, {}) }));
    const planned = await planImport(text);
    if (!planned.ok) throw new Error(planned.error);
    expect(planned.plan.summaryText).toBe('0 new, 0 updated, 0 conflicts, 1 list added');
    await applyImport(planned.plan);
    expect(Object.keys(stored('lc-study-lists') as object).sort()).toEqual(['l1', 'l9']);
    expect(stored('lc-study-plan')).toEqual(plan);
  });

  it('an import keeps the plan chosen here', async () => {
    const mine = { ...plan, listId: 'blind-75' };
    localStorage.setItem('lc-study-plan', JSON.stringify(mine));
    const planned = await planImport(JSON.stringify({ 'lc-progress': {}, 'lc-study-plan': plan }));
    if (!planned.ok) throw new Error(planned.error);
    await applyImport(planned.plan);
    expect(stored('lc-study-plan')).toEqual(mine);
  });

  it('a restore puts the backup\'s lists back and marks a list it removes', async () => {
    localStorage.setItem('lc-study-lists', JSON.stringify({ l1: list('Kept', 1, {}), l2: list('Newer', 1, {}) }));
    await restoreTrackerValues({ 'lc-progress': {}, 'lc-study-lists': { l1: list('Kept', 1, {}) } });
    expect(Object.keys(stored('lc-study-lists') as object)).toEqual(['l1']);
    expect(Object.keys((stored('lc-deleted') as Record<string, object>)['lc-study-lists'])).toEqual(['l2']);
  });
});
