// "Other tools": the review log as CSV for spaced-repetition optimisers, the questions as
// flashcard notes, and an import of another tracker's reviews. The import follows the data
// import: a summary first, nothing written before "Import", a backup before the one write.
import { useState } from 'preact/hooks';
import { hostPresent, invoke } from '../../bridge';
import { pickTextFile, saveTextFile } from '../../services/dataFiles';
import { applyImport, exportAnkiText, exportReviewLogText, planOtherTrackerImport, type ImportPlan } from '../../tracker';
import { SettingsPanel } from './SettingsPanel';
import './dataSection.css';

function today(): string {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const failure = (error: unknown) => (error instanceof Error ? error.message : String(error));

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
  const [message, setMessage] = useState<string | null>(null);
  const [plan, setPlan] = useState<ImportPlan | null>(null);
  const [busy, setBusy] = useState(false);

  async function run(task: () => Promise<void>) {
    if (busy) return;
    setBusy(true);
    try {
      await task();
    } catch (error) {
      setMessage(failure(error));
    } finally {
      setBusy(false);
    }
  }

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

  const startImport = () =>
    run(async () => {
      setPlan(null);
      const file = await pickTextFile('.csv,text/csv,.txt,text/plain');
      if (file === null) return;
      const planned = await planOtherTrackerImport(file.text);
      if (!planned.ok) {
        setMessage(`Nothing was imported: ${planned.error}`);
        return;
      }
      setMessage(null);
      setPlan(planned.plan);
    });

  const finishImport = () =>
    run(async () => {
      if (plan === null) return;
      await backupFirst();
      await applyImport(plan);
      setPlan(null);
      setMessage('Import done. Reloading...');
      location.reload();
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
        <button type="button" class="settings-action" disabled={busy} onClick={() => void startImport()}>
          Import from another tracker...
        </button>
      </div>
      <p class="settings-note">
        Reads a review log (<code>card_id,review_time,review_rating,review_state,review_duration</code>, card ids being
        question numbers or slugs) or a list of <code>slug,date,rating</code>.
      </p>
      {plan && (
        <div class="settings-actions settings-data-confirm" role="group" aria-label="Import from another tracker summary">
          <p class="settings-status">{plan.summaryText}</p>
          <button type="button" class="settings-action" disabled={busy} onClick={() => void finishImport()}>
            Import
          </button>
          <button type="button" class="settings-link" onClick={() => setPlan(null)}>
            Cancel
          </button>
        </div>
      )}
      {message && (
        <p class="settings-status" role="status">
          {message}
        </p>
      )}
    </SettingsPanel>
  );
}
