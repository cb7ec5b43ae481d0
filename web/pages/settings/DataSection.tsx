// "Your data": where the tracker lives, its daily copies with "Restore", and export and
// import of the whole tracker or of the notes. Import checks the whole file and shows what
// it will do before anything changes.
import { useEffect, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import {
  dataInfo,
  moveDataBack,
  moveDataFolder,
  openDataFolder,
  readBackupForRestore,
  saveTextFile,
  type DataInfo,
} from '../../services/dataFiles';
import { exportNotesText, exportTrackerText, planImport, restoreTrackerValues } from '../../tracker';
import { ImportConfirm, useImportFlow } from './ImportFlow';
import { SettingsPanel } from './SettingsPanel';
import { failure, today, useSettingsTask } from './settingsTask';
import './dataSection.css';

function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export function DataSection() {
  // Known only once the page runs: the first paint is built without the host.
  const [host, setHost] = useState(false);
  const [info, setInfo] = useState<DataInfo | null>(null);
  const [confirmRestore, setConfirmRestore] = useState<string | null>(null);
  const task = useSettingsTask();
  const { message, setMessage, busy, run } = task;
  const flow = useImportFlow(task, { plan: planImport });

  useEffect(() => {
    if (!hostPresent()) return;
    setHost(true);
    dataInfo().then(setInfo, (error) => setMessage(`Could not read the data folder: ${failure(error)}`));
  }, []);

  const exportTracker = () =>
    run(async () => {
      const saved = await saveTextFile(`mirevo-tracker-${today()}.json`, await exportTrackerText(), 'application/json');
      setMessage(saved ? 'Tracker exported.' : null);
    });

  const exportNotes = () =>
    run(async () => {
      const saved = await saveTextFile(`mirevo-notes-${today()}.md`, await exportNotesText(), 'text/markdown');
      setMessage(saved ? 'Notes exported.' : null);
    });

  // The host copies the store file, reads the copy back and only then switches to it; the
  // old copy stays where it was, so "Move back" is always possible.
  const move = (back: boolean) =>
    run(async () => {
      const moved = back ? await moveDataBack() : await moveDataFolder();
      if (moved === null) return;
      setInfo(await dataInfo());
      setMessage(`Your data is now in ${moved.folder}. The copy in the old folder stays there.`);
    });

  const restore = (name: string) =>
    run(async () => {
      setConfirmRestore(null);
      await restoreTrackerValues(await readBackupForRestore(name));
      setMessage('Restored. Reloading...');
      location.reload();
    });

  return (
    <SettingsPanel
      title="Your data"
      titleId="settings-data-title"
      class="settings-data"
      busy={host && info === null && message === null}
      help={
        host ? (
          <>
            Stored in <code class="settings-data-folder">{info?.folder ?? '...'}</code>{' '}
            <button type="button" class="settings-link" onClick={() => void run(async () => void (await openDataFolder()))}>
              Open folder
            </button>
          </>
        ) : (
          "Stored in this browser's local storage. Export it to keep a copy."
        )
      }
    >
      {host && info?.movable && (
        <p class="settings-note settings-data-move">
          Keep it in a folder a sync program shares between your computers, and every one of them sees the same
          tracker.{' '}
          <button type="button" class="settings-link" disabled={busy} onClick={() => void move(false)}>
            Move...
          </button>
          {info.previous && (
            <>
              {' '}
              <button
                type="button"
                class="settings-link"
                disabled={busy}
                title={`Back to ${info.previous}`}
                onClick={() => void move(true)}
              >
                Move back
              </button>
            </>
          )}
        </p>
      )}
      <div class="settings-actions">
        <button type="button" class="settings-action" disabled={busy} onClick={() => void exportTracker()}>
          Export...
        </button>
        <button type="button" class="settings-action" disabled={busy} onClick={() => void exportNotes()}>
          Export notes...
        </button>
        <button type="button" class="settings-action" disabled={busy} onClick={() => void flow.start()}>
          Import...
        </button>
      </div>
      <ImportConfirm flow={flow} busy={busy} label="Import summary" />
      {message && (
        <p class="settings-status" role="status">
          {message}
        </p>
      )}
      {host && info && (
        <div class="settings-data-backups">
          <h3 class="settings-data-subtitle">Daily backups</h3>
          {info.backups.length === 0 ? (
            <p class="settings-note">The first backup is made at the first change of a day.</p>
          ) : (
            <ul class="settings-data-list">
              {info.backups.map((backup) => (
                <li class="settings-data-backup" key={backup.name}>
                  <span class="settings-data-date">{backup.date}</span>
                  <span class="settings-data-meta">
                    {sizeText(backup.size)} · {backup.tracked} {backup.tracked === 1 ? 'question' : 'questions'}
                  </span>
                  {confirmRestore === backup.name ? (
                    <span class="settings-data-confirm-restore">
                      Replace the tracker with this backup? The current data is backed up first.{' '}
                      <button type="button" class="settings-action settings-data-button" disabled={busy} onClick={() => void restore(backup.name)}>
                        Restore
                      </button>{' '}
                      <button type="button" class="settings-link" onClick={() => setConfirmRestore(null)}>
                        Cancel
                      </button>
                    </span>
                  ) : (
                    <button type="button" class="settings-link" onClick={() => setConfirmRestore(backup.name)}>
                      Restore
                    </button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </SettingsPanel>
  );
}
