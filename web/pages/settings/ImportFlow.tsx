// An import as both data sections offer it: the file is read whole and summed up first,
// nothing is written before "Import", then one write and a reload.
import { useState } from 'preact/hooks';
import { pickTextFile } from '../../services/dataFiles';
import { applyImport, type ImportPlan } from '../../tracker';
import type { useSettingsTask } from './settingsTask';

type Planned = { ok: true; plan: ImportPlan } | { ok: false; error: string };

interface ImportSource {
  /** What the open dialog offers, as an `accept` list. */
  accept?: string;
  plan(text: string): Promise<Planned>;
  /** Runs before the write; a throw stops the import with its text. */
  beforeWrite?(): Promise<void>;
}

export function useImportFlow({ run, setMessage }: ReturnType<typeof useSettingsTask>, source: ImportSource) {
  const [plan, setPlan] = useState<ImportPlan | null>(null);

  const start = () =>
    run(async () => {
      setPlan(null);
      const file = await pickTextFile(source.accept);
      if (file === null) return;
      const planned = await source.plan(file.text);
      if (!planned.ok) {
        setMessage(`Nothing was imported: ${planned.error}`);
        return;
      }
      setMessage(null);
      setPlan(planned.plan);
    });

  const finish = () =>
    run(async () => {
      if (plan === null) return;
      await source.beforeWrite?.();
      await applyImport(plan);
      setPlan(null);
      setMessage('Import done. Reloading...');
      location.reload();
    });

  return { plan, start, finish, cancel: () => setPlan(null) };
}

/** The summary of a planned import with "Import" and "Cancel". */
export function ImportConfirm({ flow, busy, label }: { flow: ReturnType<typeof useImportFlow>; busy: boolean; label: string }) {
  if (flow.plan === null) return null;
  return (
    <div class="settings-actions settings-data-confirm" role="group" aria-label={label}>
      <p class="settings-status">{flow.plan.summaryText}</p>
      <button type="button" class="settings-action" disabled={busy} onClick={() => void flow.finish()}>
        Import
      </button>
      <button type="button" class="settings-link" onClick={flow.cancel}>
        Cancel
      </button>
    </div>
  );
}
