// One Settings section: the glass frame, the heading (with a note beside it, such as "Saved ✓"),
// an optional help line under it and the body. The spacing between them lives here and in
// settingsPanel.css only, so no section sets its own.
import type { ComponentChildren } from 'preact';
import './settingsPanel.css';

interface SettingsPanelProps {
  title: ComponentChildren;
  /** The heading's id; given, it names the section, and a group inside may refer to it. */
  titleId?: string;
  /** Beside the heading. */
  status?: ComponentChildren;
  /** The line under the heading. */
  help?: ComponentChildren;
  /** The section's own class, for what its body holds. */
  class?: string;
  /** While what the section shows is still being read, and its size may still change. */
  busy?: boolean;
  children?: ComponentChildren;
}

export function SettingsPanel({ title, titleId, status, help, class: own, busy, children }: SettingsPanelProps) {
  return (
    <section class={own ? `glass settings-panel ${own}` : 'glass settings-panel'} aria-labelledby={titleId} aria-busy={busy ? 'true' : undefined}>
      <div class="settings-panel-head">
        <h2 id={titleId} class="settings-panel-title">
          {title}
        </h2>
        {status}
      </div>
      {help !== undefined && <p class="settings-panel-help">{help}</p>}
      {children}
    </section>
  );
}
