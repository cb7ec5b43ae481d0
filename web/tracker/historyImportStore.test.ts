// Writing an imported history in the host: a backup first, both values in one save, a failed
// save taking everything back, and undo restoring the file as it was.
import { describe, expect, it } from 'vitest';
import type { FakeHostBridge } from './testing/fakeHostBridge';
import { hostDocumentPerTest } from './testing/hostDocument';
import type { HistoryImportPlan } from './historyImport';

type Store = typeof import('./historyImportStore');

let host: FakeHostBridge;
let store: Store;

const MINE = {
  id: 1, status: 'reviewing', notes: 'mine', solvedAt: '2025-01-01T00:00:00.000Z',
  nextReviewDate: '2025-01-04T00:00:00.000Z', interval: 3, reviewHistory: [],
};
const SOLVED = [
  { frontendId: '1', title: 'Two Sum', slug: 'two-sum', difficulty: 'EASY', topicTags: [], accepted: [Date.parse('2025-06-01T08:00:00Z')] },
  { frontendId: '217', title: 'Contains Duplicate', slug: 'contains-duplicate', difficulty: 'EASY', topicTags: [], accepted: [Date.parse('2025-06-01T08:00:00Z')] },
  { frontendId: '2235', title: 'Add Two Integers', slug: 'add-two-integers', difficulty: 'EASY', topicTags: [{ name: 'Math', slug: 'math' }], accepted: [Date.parse('2025-06-02T08:00:00Z')] },
];

hostDocumentPerTest(
  () => import('./historyImportStore'),
  (bridge, modules) => ((host = bridge), (store = modules)),
);

async function plan(): Promise<HistoryImportPlan> {
  return store.planLeetCodeImport(SOLVED, 14, new Date('2025-06-20T10:00:00Z'));
}

describe('an import written to the store', () => {
  it('backs up first, then writes progress and custom questions with one save, keeping tracked records', async () => {
    host.seed('lc-progress', { 1: MINE });
    const order: string[] = [];
    const planned = await plan();
    const savesBefore = host.count('plugin:store|save');
    const undo = await store.applyLeetCodeImport(planned, async () => {
      order.push(`backup after ${host.count('plugin:store|set')} sets`);
    });
    expect(order).toEqual(['backup after 0 sets']);
    expect(host.count('plugin:store|save') - savesBefore).toBe(1);
    const progress = host.fileValue('lc-progress') as Record<string, unknown>;
    expect(Object.keys(progress).sort()).toEqual(['1', '217', '2235']);
    expect(progress['1']).toEqual(MINE);
    expect((host.fileValue('lc-custom-questions') as { id: number }[]).map((q) => q.id)).toEqual([2235]);
    expect(undo.recordIds.sort()).toEqual(['217', '2235']);
  });

  it('keeps a record tracked between the preview and the write', async () => {
    const planned = await plan();
    host.seed('lc-progress', { 217: { ...MINE, id: 217 } });
    const undo = await store.applyLeetCodeImport(planned, async () => undefined);
    expect((host.fileValue('lc-progress') as Record<string, { notes: string }>)['217']!.notes).toBe('mine');
    expect(undo.recordIds).not.toContain('217');
  });

  it('writes nothing when the backup fails', async () => {
    host.seed('lc-progress', { 1: MINE });
    const planned = await plan();
    await expect(store.applyLeetCodeImport(planned, async () => Promise.reject(new Error('disk full')))).rejects.toThrow('disk full');
    expect(host.fileValue('lc-progress')).toEqual({ 1: MINE });
    expect(host.count('plugin:store|set')).toBe(0);
  });

  it('puts both values back in memory when the save fails', async () => {
    host.seed('lc-progress', { 1: MINE });
    const planned = await plan();
    host.failing.set('plugin:store|save', 'No space left on device');
    await expect(store.applyLeetCodeImport(planned, async () => undefined)).rejects.toBe('No space left on device');
    expect(host.memory.get('lc-progress')).toEqual({ 1: MINE });
    expect(host.memory.has('lc-custom-questions')).toBe(false);
  });

  it('undo restores the file before when nothing changed since', async () => {
    host.seed('lc-progress', { 1: MINE });
    const before = { ...host.file };
    const undo = await store.applyLeetCodeImport(await plan(), async () => undefined);
    await store.undoLeetCodeImport(undo);
    expect(host.file).toEqual(before);
  });

  it('undo restores the file before also when the host answers members in another order', async () => {
    host.seed('lc-progress', { 1: MINE });
    const before = { ...host.file };
    const undo = await store.applyLeetCodeImport(await plan(), async () => undefined);
    const sorted = Object.fromEntries(Object.entries(host.memory.get('lc-progress') as object).sort(([a], [b]) => (a < b ? 1 : -1)));
    host.memory.set('lc-progress', sorted);
    await store.undoLeetCodeImport(undo);
    expect(host.file).toEqual(before);
  });

  it('undo after later changes removes only what the import added', async () => {
    host.seed('lc-progress', { 1: MINE });
    const undo = await store.applyLeetCodeImport(await plan(), async () => undefined);
    const progress = host.memory.get('lc-progress') as Record<string, unknown>;
    host.memory.set('lc-progress', { ...progress, 42: { ...MINE, id: 42 } });
    await store.undoLeetCodeImport(undo);
    expect(Object.keys(host.fileValue('lc-progress') as object).sort()).toEqual(['1', '42']);
    expect(host.fileValue('lc-custom-questions')).toBeUndefined();
  });
});
