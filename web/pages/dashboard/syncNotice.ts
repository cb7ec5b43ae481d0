// What the dashboard says about the synced data folder: copies from another computer that
// could not be merged (set aside, named, with the folder to open), a chosen folder that is
// missing, and that folder coming back.

/** The payload of the host's "data://sync" state. */
export interface SyncStatus {
  setAside: { name: string; keptAs: string; cause: string }[];
  mergedCopies: string;
  missingFolder: { folder: string; using: string } | null;
  folderBack: { folder: string } | null;
}

export const SYNC_EVENT = 'data://sync';

interface SyncNoticeText {
  kind: 'set-aside' | 'missing-folder' | 'folder-back';
  title: string;
  lines: string[];
  /** "Open folder": shows merged-copies/. */
  openFolder?: boolean;
}

export function isSyncStatus(value: unknown): value is SyncStatus {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return Array.isArray(v.setAside) && typeof v.mergedCopies === 'string';
}

export function syncNotices(status: SyncStatus): SyncNoticeText[] {
  const notices: SyncNoticeText[] = [];
  if (status.missingFolder) {
    const { folder, using } = status.missingFolder;
    notices.push({
      kind: 'missing-folder',
      title: 'Your data folder is not there.',
      lines: [
        `Mirevo keeps your data in ${folder}, which cannot be found right now.`,
        `Until it is back, your changes are saved in ${using}; they are merged into it as soon as it returns.`,
      ],
    });
  }
  if (status.folderBack) {
    notices.push({
      kind: 'folder-back',
      title: 'Your data folder is back.',
      lines: [`What changed while ${status.folderBack.folder} was missing is merged into it.`],
    });
  }
  if (status.setAside.length) {
    const one = status.setAside.length === 1;
    notices.push({
      kind: 'set-aside',
      title: one
        ? 'A copy from another computer could not be merged.'
        : `${status.setAside.length} copies from another computer could not be merged.`,
      lines: [
        ...status.setAside.map(({ name, cause }) => `${name}: ${cause}`),
        `${one ? 'It was' : 'They were'} set aside unmerged in ${status.mergedCopies}, so ${
          one ? 'its' : 'their'
        } reviews are not in your tracker.`,
      ],
      openFolder: true,
    });
  }
  return notices;
}
