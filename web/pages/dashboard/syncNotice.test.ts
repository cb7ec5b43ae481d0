import { describe, expect, it } from 'vitest';
import { isSyncStatus, syncNotices, type SyncStatus } from './syncNotice';

const calm: SyncStatus = { setAside: [], mergedCopies: '/home/u/Sync/merged-copies', missingFolder: null, folderBack: null };

describe('the synced folder notice', () => {
  it('says nothing when all is well', () => {
    expect(syncNotices(calm)).toEqual([]);
  });

  it('names each copy set aside unmerged and offers its folder', () => {
    const [notice] = syncNotices({
      ...calm,
      setAside: [{ name: 'lc-data (1).json', keptAs: '/home/u/Sync/merged-copies/lc-data (1).json', cause: 'it nests deeper than 256 levels' }],
    });
    expect(notice).toEqual({
      kind: 'set-aside',
      title: 'A copy from another computer could not be merged.',
      lines: [
        'lc-data (1).json: it nests deeper than 256 levels',
        'It was set aside unmerged in /home/u/Sync/merged-copies, so its reviews are not in your tracker.',
      ],
      openFolder: true,
    });
    const two = syncNotices({ ...calm, setAside: [notice, notice].map((_, i) => ({ name: `c${i}`, keptAs: '', cause: 'x' })) });
    expect(two[0].title).toBe('2 copies from another computer could not be merged.');
  });

  it('says where the data goes while the chosen folder is missing, and when it is back', () => {
    expect(syncNotices({ ...calm, missingFolder: { folder: '/mnt/Sync', using: '/home/u/.local/share/app' } })[0].lines).toEqual([
      'Mirevo keeps your data in /mnt/Sync, which cannot be found right now.',
      'Until it is back, your changes are saved in /home/u/.local/share/app; they are merged into it as soon as it returns.',
    ]);
    expect(syncNotices({ ...calm, folderBack: { folder: '/mnt/Sync' } })[0].kind).toBe('folder-back');
  });

  it('takes only the host\'s shape', () => {
    expect(isSyncStatus(calm)).toBe(true);
    expect(isSyncStatus({ setAside: 'x' })).toBe(false);
    expect(isSyncStatus(null)).toBe(false);
  });
});
