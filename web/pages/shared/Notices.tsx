// Notices at the top of a page: the store's in the tracker frame, the synced folder's on the
// dashboard. `family` names whose they are; the markup and its style are the same.
import type { ComponentChildren } from 'preact';
import './notices.css';

interface Notice {
  kind: string;
  title: string;
  lines: readonly string[];
  /** Links and buttons under the lines. */
  actions?: ComponentChildren;
}

interface NoticesProps {
  family: 'store' | 'sync';
  role: 'alert' | 'status';
  notices: readonly Notice[];
}

export function Notices({ family, role, notices }: NoticesProps) {
  return (
    <div class="notices">
      {notices.map((notice) => (
        <div key={notice.kind} class={`notice ${family}-notice`} role={role} data-notice={notice.kind}>
          <p class="notice-title">{notice.title}</p>
          {notice.lines.map((line) => (
            <p key={line}>{line}</p>
          ))}
          {notice.actions && <div class="notice-actions">{notice.actions}</div>}
        </div>
      ))}
    </div>
  );
}
