// Reading and changing the look choices in the settings record.
import { lookChoicesOf, type LookChoices } from './lookChoices';
import { readSettingsRecord, updateSettingsRecord } from './settings';

export async function getLookSettings(): Promise<LookChoices> {
  return lookChoicesOf(await readSettingsRecord());
}

/** Changes only the given choices; the key and every other member stay as stored. */
export function saveLookSettings(changes: LookChoices): Promise<void> {
  return updateSettingsRecord({ ...lookChoicesOf(changes) });
}
