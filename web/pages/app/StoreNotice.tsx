// A notice at the top of the tracker frame when the host cannot save the tracker's data or
// could not read it at start. The host publishes its store's status as an event that every
// new listener receives at once, so a page opened after the failure shows it too. A failed
// save's notice stays until a save succeeds; the unreadable file's notice until dismissed.
import { useState } from 'preact/hooks';
import { Notices } from '../shared/Notices';
import { useHostEvent } from '../shared/useHostEvent';
import { isStoreStatus, STORE_STATUS_EVENT, storeNotices, type StoreStatus } from './storeNotice';

export function StoreNotice() {
  const [statuses, setStatuses] = useState<Record<string, StoreStatus>>({});
  const [dismissed, setDismissed] = useState(false);

  useHostEvent<unknown>(STORE_STATUS_EVENT, ({ payload }) => {
    if (isStoreStatus(payload)) setStatuses((now) => ({ ...now, [payload.path]: payload }));
  });

  const notices = Object.values(statuses)
    .flatMap(storeNotices)
    .filter((notice) => !(dismissed && notice.kind === 'unreadable'));
  if (!notices.length) return null;
  return (
    <Notices
      family="store"
      role="alert"
      notices={notices.map((notice) => ({
        ...notice,
        actions:
          notice.action || notice.kind === 'unreadable' ? (
            <>
              {notice.action && (
                <a class="notice-link" href={notice.action.href}>
                  {notice.action.label}
                </a>
              )}
              {notice.kind === 'unreadable' && (
                <button type="button" class="notice-button store-notice-dismiss" onClick={() => setDismissed(true)}>
                  Dismiss
                </button>
              )}
            </>
          ) : undefined,
      }))}
    />
  );
}
