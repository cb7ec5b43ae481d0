// "Other tools": the review log as CSV for spaced-repetition optimisers, the questions as
// flashcard notes, and an import of another tracker's reviews. The import follows the data
// import: a summary first, nothing written before "Import", a backup before the one write.
import { hostPresent, invoke } from '../../bridge';
import { saveTextFile } from '../../services/dataFiles';
import { exportAnkiText, exportReviewLogText, planOtherTrackerImport } from '../../tracker';
import { ImportConfirm, useImportFlow } from './ImportFlow';
import { SettingsPanel } from './SettingsPanel';
import { failure, today, useSettingsTask } from './settingsTask';
import './dataSection.css';

/** The host keeps a copy of the data file before the import changes it; a browser has none to keep. */
async function backupFirst(): Promise<void> {
  if (!hostPresent()) return;
  try {
    await invoke<unknown>('backup_data');
  } catch (error) {
    throw new Error(`Nothing was imported: the data could not be backed up first (${failure(error)}).`);
  }
}

export function OtherTrackersSection() {
  const task = useSettingsTask();
  const { message, setMessage, busy, run } = task;
  const flow = useImportFlow(task, { accept: '.csv,text/csv,.txt,text/plain', plan: planOtherTrackerImport, beforeWrite: backupFirst });

  const exportLog = () =>
    run(async () => {
      const saved = await saveTextFile(`mirevo-review-log-${today()}.csv`, await exportReviewLogText(), 'text/csv');
      setMessage(saved ? 'Review log exported.' : null);
    });

  const exportAnki = () =>
    run(async () => {
      const saved = await saveTextFile(`mirevo-anki-${today()}.txt`, await exportAnkiText(), 'text/plain');
      setMessage(saved ? 'Notes for Anki exported.' : null);
    });

  return (
    <SettingsPanel
      title="Other tools"
      titleId="settings-other-tools-title"
      class="settings-other-tools"
      help="Take your review history to another spaced-repetition tool, or bring it here from another tracker."
    >
      <div class="settings-actions">
        <button type="button" class="settings-action" disabled={busy} onClick={() => void exportLog()}>
          Export review log (CSV)
        </button>
        <button type="button" class="settings-action" disabled={busy} onClick={() => void exportAnki()}>
          Export for Anki (text)
        </button>
        <button type="button" class="settings-action" disabled={busy} onClick={() => void flow.start()}>
          Import from another tracker...
        </button>
      </div>
      <p class="settings-note">
        Reads a review log (<code>card_id,review_time,review_rating,review_state,review_duration</code>, card ids being
        question numbers or slugs) or a list of <code>slug,date,rating</code>.
      </p>
      <ImportConfirm flow={flow} busy={busy} label="Import from another tracker summary" />
      {message && (
        <p class="settings-status" role="status">
          {message}
        </p>
      )}
    </SettingsPanel>
  );
}
