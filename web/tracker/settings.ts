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

async function readRecord(): Promise<Record<string, unknown>> {
  const record = await readTrackerValue<Record<string, unknown>>(SETTINGS_KEY, { ...EMPTY_SETTINGS });
  return isPlainObject(record) ? record : {};
}

// The record also holds the choices of other sections; saving the key keeps them.
export function saveSettings(settings: Settings): Promise<void> {
  return runQueued(async () => {
    const record = await readRecord();
    if (!hostPresent()) {
      await writeTrackerValue(SETTINGS_KEY, { ...record, ...settings });
      return;
    }
    await invoke<null>('set_ai_key', { key: settings.geminiApiKey });
    await writeTrackerValue(SETTINGS_KEY, { ...record, ...settings, geminiApiKey: '' });
  });
}

/** The stored settings record as it stands, for the sections that keep their choices in it. */
export function readSettingsRecord(): Promise<Record<string, unknown>> {
  return runQueued(readRecord);
}

/** Sets members of the settings record beside the key; the key itself is never written here. */
export function updateSettingsRecord(members: Record<string, unknown>): Promise<void> {
  return runQueued(async () => {
    const { geminiApiKey: _key, ...rest } = members;
    await writeTrackerValue(SETTINGS_KEY, { ...(await readRecord()), ...rest });
  });
}
