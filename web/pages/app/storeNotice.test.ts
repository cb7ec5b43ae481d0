import { describe, expect, it } from 'vitest';
import { isStoreStatus, RESTORE_HREF, storeNotices, type StoreStatus } from './storeNotice';

const ok: StoreStatus = { path: '/d/lc-data.json', saveError: null, unreadable: null, backups: null };

describe('storeNotices', () => {
  it('says nothing while saves succeed and the file was read', () => {
    expect(storeNotices(ok)).toEqual([]);
  });

  it('names the failed save and its error', () => {
    const [notice] = storeNotices({ ...ok, saveError: 'No space left on device' });
    expect(notice.kind).toBe('save-failed');
    expect(notice.lines[0]).toBe('Saving to /d/lc-data.json failed: No space left on device.');
  });

  it('names the file kept aside, or says it will be, and the backups when there are any', () => {
    const kept = storeNotices({
      ...ok,
      unreadable: { cause: 'unexpected end of input', keptAside: '/d/lc-data.json.unreadable-20260101T000000Z' },
      backups: '/d/backups',
    });
    expect(kept.map((n) => n.kind)).toEqual(['unreadable']);
    expect(kept[0].lines).toEqual([
      'The data file /d/lc-data.json could not be read (unexpected end of input), so the tracker started empty.',
      'Nothing was deleted: the file was kept aside as /d/lc-data.json.unreadable-20260101T000000Z.',
      'Earlier backups are in /d/backups.',
    ]);
    // With backups, the notice offers them where they are restored; without, it offers nothing.
    expect(kept[0].action).toEqual({ label: 'Restore a backup', href: RESTORE_HREF });
    const pending = storeNotices({ ...ok, saveError: 'Permission denied', unreadable: { cause: 'x', keptAside: null } });
    expect(pending.map((n) => n.kind)).toEqual(['save-failed', 'unreadable']);
    expect(pending[1].lines[1]).toBe('Nothing was deleted: the file is kept aside before anything new is saved.');
    expect(pending[1].action).toBeUndefined();
  });

  it('accepts only payloads shaped like a status', () => {
    expect(isStoreStatus(ok)).toBe(true);
    expect(isStoreStatus(null)).toBe(false);
    expect(isStoreStatus({ path: 1, saveError: null })).toBe(false);
  });
});
