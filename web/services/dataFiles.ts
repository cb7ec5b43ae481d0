// Files the user hands in or takes away, and the host's data folder. In the host the save and
// open dialogs run in the host, which alone knows the paths; in a browser a download and
// a file picker do the same.
import { hostPresent, invoke } from '../bridge';

interface BackupInfo {
  name: string;
  date: string; // YYYY-MM-DD
  size: number; // bytes
  tracked: number; // questions with a progress record
}

export interface DataInfo {
  folder: string;
  backups: BackupInfo[];
  movable?: boolean; // the host offers "Move..."
  previous?: string | null; // the folder before the last move, for "Move back"
}

/** Saves `text` under a name the user may change; resolves false when they cancel. */
export async function saveTextFile(suggestedName: string, text: string, type: string): Promise<boolean> {
  if (hostPresent()) return invoke<boolean>('export_file', { name: suggestedName, text });
  const url = URL.createObjectURL(new Blob([text], { type }));
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = suggestedName;
    document.body.append(link);
    link.click();
    link.remove();
  } finally {
    // The download has its own copy once started.
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  }
  return true;
}

/** The text of a file the user picks; null when they cancel. */
export async function pickTextFile(accept = '.json,application/json'): Promise<{ name: string; text: string } | null> {
  if (hostPresent()) return invoke<{ name: string; text: string } | null>('import_file');
  return new Promise((resolve, reject) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.addEventListener('cancel', () => resolve(null));
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      if (!file) return resolve(null);
      file.text().then((text) => resolve({ name: file.name, text }), reject);
    });
    input.click();
  });
}

export function dataInfo(): Promise<DataInfo> {
  return invoke<DataInfo>('data_info');
}

export function openDataFolder(): Promise<null> {
  return invoke<null>('open_data_folder');
}

/** Shows merged-copies/ in the data folder, where copies from other computers are set aside. */
export function openMergedCopies(): Promise<null> {
  return invoke<null>('open_data_folder', { folder: 'merged-copies' });
}

/** Copies the current store file aside, then answers the backup's tracker values. */
export function readBackupForRestore(name: string): Promise<Record<string, unknown>> {
  return invoke<Record<string, unknown>>('restore_backup', { name });
}

/** Moves the data to a folder the user picks in the host's dialog; null when they cancel. */
export function moveDataFolder(): Promise<{ folder: string } | null> {
  return invoke<{ folder: string } | null>('move_data_folder');
}

/** Moves the data back to the folder it was in before the last move. */
export function moveDataBack(): Promise<{ folder: string }> {
  return invoke<{ folder: string }>('move_data_back');
}
