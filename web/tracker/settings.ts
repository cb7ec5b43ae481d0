import { hostPresent, invoke } from '../bridge';
import { runKeyQueued, runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import type { Settings } from './progressTypes';
import { SETTINGS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValue } from './valueRouting';

const EMPTY_SETTINGS: Settings = { geminiApiKey: '' };

function storedKeyOf(record: Record<string, unknown>): string {
  return typeof record.geminiApiKey === 'string' ? record.geminiApiKey : '';
}

async function readRecord(): Promise<Record<string, unknown>> {
  const record = await readTrackerValue<Record<string, unknown>>(SETTINGS_KEY, { ...EMPTY_SETTINGS });
  return isPlainObject(record) ? record : {};
}

/** The settings as read, and what went wrong with the key on the way, for Settings to say. */
interface SettingsReport {
  settings: Settings;
  /** The keyring's error when the key could not be read or moved into it; null when all went well. */
  keyringError: string | null;
  /** True when the key is still in the store file because its move into the keyring failed. */
  keyInDataFile: boolean;
}

// In the host the key lives in the credential store; the stored record keeps it blank.
// Keyring calls run on the key's own queue, so a slow keyring holds up no store operation.
export async function getSettingsReport(): Promise<SettingsReport> {
  const record = await runQueued(readRecord);
  if (!hostPresent()) return { settings: { geminiApiKey: storedKeyOf(record) }, keyringError: null, keyInDataFile: false };
  if (storedKeyOf(record) !== '') {
    // A file written before the key moved to the credential store. The move holds both
    // queues: the record is blanked only after the key is safe there, and no key saved
    // meanwhile is overwritten by the old one. A failed move leaves the key in the file,
    // still in use, and it is tried again at the next read.
    return runQueued(() =>
      runKeyQueued(async (): Promise<SettingsReport> => {
        const current = await readRecord();
        const storedKey = storedKeyOf(current);
        if (storedKey === '') {
          return { settings: { geminiApiKey: await invoke<string>('get_ai_key') }, keyringError: null, keyInDataFile: false };
        }
        try {
          await invoke<null>('set_ai_key', { key: storedKey });
        } catch (error) {
          return { settings: { geminiApiKey: storedKey }, keyringError: String(error), keyInDataFile: true };
        }
        await writeTrackerValue(SETTINGS_KEY, { ...current, geminiApiKey: '' });
        return { settings: { geminiApiKey: storedKey }, keyringError: null, keyInDataFile: false };
      }),
    );
  }
  const key = await runKeyQueued(() => invoke<string>('get_ai_key'));
  return { settings: { geminiApiKey: key }, keyringError: null, keyInDataFile: false };
}

/** The settings; rejects when the keyring cannot give the key and the file holds none. */
export async function getSettings(): Promise<Settings> {
  return (await getSettingsReport()).settings;
}

// The record also holds the choices of other sections; saving the key keeps them.
export async function saveSettings(settings: Settings): Promise<void> {
  if (!hostPresent()) {
    await runQueued(async () => writeTrackerValue(SETTINGS_KEY, { ...(await readRecord()), ...settings }));
    return;
  }
  // The key first, on its own queue; the record is written only once the keyring has it.
  await runKeyQueued(() => invoke<null>('set_ai_key', { key: settings.geminiApiKey }));
  await runQueued(async () => writeTrackerValue(SETTINGS_KEY, { ...(await readRecord()), ...settings, geminiApiKey: '' }));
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
