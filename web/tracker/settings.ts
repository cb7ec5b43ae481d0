import { hostPresent, invoke } from '../bridge';
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import type { Settings } from './progressTypes';
import { SETTINGS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValue } from './valueRouting';

const EMPTY_SETTINGS: Settings = { geminiApiKey: '' };

function storedKeyOf(record: Record<string, unknown>): string {
  return typeof record.geminiApiKey === 'string' ? record.geminiApiKey : '';
}

// In the host the key lives in the credential store; the stored record keeps it blank.
export function getSettings(): Promise<Settings> {
  return runQueued(async () => {
    const record = await readTrackerValue<Record<string, unknown>>(SETTINGS_KEY, { ...EMPTY_SETTINGS });
    const storedKey = storedKeyOf(isPlainObject(record) ? record : {});
    if (!hostPresent()) return { geminiApiKey: storedKey };
    if (storedKey !== '') {
      // A file written before the key moved to the credential store. The record is blanked
      // only after the key is safe there; a failed move leaves it to be tried again.
      await invoke<null>('set_ai_key', { key: storedKey });
      await writeTrackerValue(SETTINGS_KEY, { ...record, geminiApiKey: '' });
      return { geminiApiKey: storedKey };
    }
    return { geminiApiKey: await invoke<string>('get_ai_key') };
  });
}

export function saveSettings(settings: Settings): Promise<void> {
  return runQueued(async () => {
    if (!hostPresent()) {
      await writeTrackerValue(SETTINGS_KEY, settings);
      return;
    }
    await invoke<null>('set_ai_key', { key: settings.geminiApiKey });
    await writeTrackerValue(SETTINGS_KEY, { ...settings, geminiApiKey: '' });
  });
}
