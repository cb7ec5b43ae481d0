// What the frame's notice says about the host's store: a save that failed (shown until a
// save succeeds) and a store file that could not be read when it was opened.

/** The payload of the host's "store://status" event. */
export interface StoreStatus {
  path: string;
  /** The error of the last failed save, or null once a save has succeeded. */
  saveError: string | null;
  /** Set when the file could not be read at opening; the tracker then opened empty. */
  unreadable: { cause: string; keptAside: string | null } | null;
  /** The backups folder beside the store, when there is one. */
  backups: string | null;
}

export const STORE_STATUS_EVENT = 'store://status';

interface StoreNoticeText {
  kind: 'save-failed' | 'unreadable';
  title: string;
  lines: string[];
  /** A way out the notice offers: where its link goes and what it says. */
  action?: { label: string; href: string };
}

/** Settings' "Your data", where backups are listed and restored. */
export const RESTORE_HREF = '/leetcode/tracker/settings/#settings-data-title';
const RESTORE_LABEL = 'Restore a backup';

export function isStoreStatus(value: unknown): value is StoreStatus {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return typeof v.path === 'string' && (v.saveError === null || typeof v.saveError === 'string');
}

/** The notices a status calls for, most urgent first; none when all is well. */
export function storeNotices(status: StoreStatus): StoreNoticeText[] {
  const notices: StoreNoticeText[] = [];
  if (status.saveError) {
    notices.push({
      kind: 'save-failed',
      title: 'Your latest changes are not saved yet.',
      lines: [
        `Saving to ${status.path} failed: ${status.saveError}.`,
        'They are kept while Mirevo stays open, and saving is tried again with your next change.',
      ],
    });
  }
  if (status.unreadable) {
    const { cause, keptAside } = status.unreadable;
    const lines = [
      `The data file ${status.path} could not be read (${cause}), so the tracker started empty.`,
      keptAside
        ? `Nothing was deleted: the file was kept aside as ${keptAside}.`
        : 'Nothing was deleted: the file is kept aside before anything new is saved.',
    ];
    // Backups live beside the store; restoring one is offered where they are managed.
    if (status.backups) {
      lines.push(`Earlier backups are in ${status.backups}.`);
      notices.push({
        kind: 'unreadable',
        title: 'Your saved data could not be read.',
        lines,
        action: { label: RESTORE_LABEL, href: RESTORE_HREF },
      });
    } else {
      notices.push({ kind: 'unreadable', title: 'Your saved data could not be read.', lines });
    }
  }
  return notices;
}
