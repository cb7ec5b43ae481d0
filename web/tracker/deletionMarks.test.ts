import { describe, expect, it } from 'vitest';
import { marksAfterChange } from './deletionMarks';

const record = (id: number) => ({ id, status: 'reviewing', notes: '', solvedAt: null, nextReviewDate: null, interval: 1, reviewHistory: [] });
const question = (id: number) => ({ id, title: `Q${id}`, slug: `q${id}`, difficulty: 'Easy', topics: [], category: 'Custom' });
const NOW = '2026-03-01T09:00:00.000Z';

describe('deletion markers', () => {
  it.each([
    [
      'a record and a custom question removed are marked with the time',
      {},
      { 'lc-progress': { 1: record(1), 5: record(5) }, 'lc-custom-questions': [question(900), question(905)] },
      { 'lc-progress': { 1: record(1) }, 'lc-custom-questions': [question(900)] },
      { 'lc-progress': { 5: NOW }, 'lc-custom-questions': { 905: NOW } },
    ],
    [
      'a record written again loses its marker; earlier markers stay',
      { 'lc-progress': { 5: '2026-01-01T00:00:00.000Z', 7: '2026-01-02T00:00:00.000Z' } },
      { 'lc-progress': {} },
      { 'lc-progress': { 5: record(5) } },
      { 'lc-progress': { 7: '2026-01-02T00:00:00.000Z' } },
    ],
    [
      'a value not written leaves its markers alone; unknown members are kept',
      { 'lc-custom-questions': { 905: '2026-01-01T00:00:00.000Z' }, later: { x: '2026-01-01T00:00:00.000Z' } },
      { 'lc-progress': { 1: record(1) } },
      { 'lc-progress': { 1: record(1) } },
      { 'lc-custom-questions': { 905: '2026-01-01T00:00:00.000Z' }, later: { x: '2026-01-01T00:00:00.000Z' } },
    ],
    [
      'a study list deleted is marked; one made again under its id loses the marker',
      { 'lc-study-lists': { l2: '2026-01-01T00:00:00.000Z' } },
      { 'lc-study-lists': { l1: {}, l3: {} } },
      { 'lc-study-lists': { l2: {} } },
      { 'lc-study-lists': { l1: NOW, l3: NOW } },
    ],
    ['nothing removed: no markers', null, { 'lc-progress': { 1: record(1) } }, { 'lc-progress': { 1: record(1) } }, {}],
  ])('%s', (_name, stored, before, after, want) => {
    expect(marksAfterChange(stored, before, after, NOW)).toEqual(want);
  });
});

describe('a deleted study list is marked in the same write', () => {
  it('the list goes and its marker comes', async () => {
    const { createUserList, deleteUserList, getUserLists } = await import('./studyListStore');
    localStorage.clear();
    const made = await createUserList('Graphs', ['two-sum']);
    expect(made.ok && made.id).toBeTruthy();
    await expect(deleteUserList(made.id!)).resolves.toEqual({ ok: true, lists: [] });
    await expect(getUserLists()).resolves.toEqual([]);
    expect(Object.keys(JSON.parse(localStorage.getItem('lc-deleted') ?? 'null')['lc-study-lists'])).toEqual([made.id]);
  });
});

describe('a restore marks what it removes', () => {
  it('records and custom questions the backup lacks get markers; what it brings back loses them', async () => {
    const { restoreTrackerValues } = await import('./index');
    localStorage.clear();
    localStorage.setItem('lc-progress', JSON.stringify({ 1: record(1), 5: record(5) }));
    localStorage.setItem('lc-custom-questions', JSON.stringify([question(905)]));
    localStorage.setItem('lc-deleted', JSON.stringify({ 'lc-progress': { 1: '2026-01-01T00:00:00.000Z' } }));
    await restoreTrackerValues({ 'lc-progress': { 1: record(1) }, 'lc-custom-questions': [], 'lc-settings': {} });
    const marks = JSON.parse(localStorage.getItem('lc-deleted') ?? 'null');
    expect(Object.keys(marks['lc-progress'])).toEqual(['5']);
    expect(Object.keys(marks['lc-custom-questions'])).toEqual(['905']);
    expect(marks['lc-progress']['5']).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(JSON.parse(localStorage.getItem('lc-progress') ?? 'null')).toEqual({ 1: record(1) });
  });
});
