import { getLookSettings, type LookChoices } from '../../tracker';
import { readStoredLook, rememberLook } from './lookPreferences';

/**
 * The settings record is where the choices live; the copy in local storage only serves the
 * first paint. Brings the copy in step once the record has been read (it may have changed
 * in another window or been restored from a backup); an unreadable record leaves it be.
 */
export async function syncLookFromSettings(): Promise<void> {
  let stored: LookChoices;
  try {
    stored = await getLookSettings();
  } catch {
    return;
  }
  const kept = readStoredLook();
  if (kept.motion !== stored.motion || kept.panels !== stored.panels) rememberLook(stored);
}
