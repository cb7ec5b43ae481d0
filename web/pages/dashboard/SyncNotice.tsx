// The dashboard's word on the synced data folder (see syncNotice.ts). The host publishes the
// state, so the dashboard opened after a copy was set aside still names it.
import { useState } from 'preact/hooks';
import { openMergedCopies } from '../../services/dataFiles';
import { Notices } from '../shared/Notices';
import { useHostEvent } from '../shared/useHostEvent';
import { isSyncStatus, SYNC_EVENT, syncNotices, type SyncStatus } from './syncNotice';

export function SyncNotice() {
  const [status, setStatus] = useState<SyncStatus | null>(null);
  const [dismissed, setDismissed] = useState<string[]>([]);
  const [openFailed, setOpenFailed] = useState<string | null>(null);

  useHostEvent<unknown>(SYNC_EVENT, ({ payload }) => {
    if (isSyncStatus(payload)) setStatus(payload);
  });

  if (!status) return null;
  const notices = syncNotices(status).filter((notice) => !dismissed.includes(notice.title + notice.lines.join()));
  if (!notices.length) return null;
  return (
    <Notices
      family="sync"
      role="status"
      notices={notices.map((notice) => ({
        kind: notice.kind,
        title: notice.title,
        lines: openFailed && notice.openFolder ? [...notice.lines, openFailed] : notice.lines,
        actions: (
          <>
            {notice.openFolder && (
              <button
                type="button"
                class="notice-button"
                onClick={() =>
                  void openMergedCopies().then(
                    () => setOpenFailed(null),
                    (error: unknown) => setOpenFailed(`The folder could not be opened: ${String(error)}`),
                  )
                }
              >
                Open folder
              </button>
            )}
            {notice.kind !== 'missing-folder' && (
              <button
                type="button"
                class="notice-button"
                onClick={() => setDismissed((now) => [...now, notice.title + notice.lines.join()])}
              >
                Dismiss
              </button>
            )}
          </>
        ),
      }))}
    />
  );
}
