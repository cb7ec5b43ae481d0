// One look choice as a Settings section edits it: the value in effect (known only once the
// page runs: the first paint is built without the user's choice), followed across windows,
// and a pick that applies at once, is copied for the head script and saved in the record.
import { useEffect, useState } from 'preact/hooks';
import { saveLookSettings, type LookChoices } from '../../tracker';
import { LOOK_CHANGE_EVENT, readStoredLook, rememberLook } from '../look/lookPreferences';

interface LookChoiceState<V> {
  /** The value in effect, null before the page has run. */
  shown: V | null;
  /** Whether the user has picked one, rather than the default or the system's setting. */
  chosen: boolean;
  choose: (value: V) => Promise<void>;
}

export function useLookChoice<K extends keyof LookChoices>(
  key: K,
  inEffect: () => NonNullable<LookChoices[K]>,
): LookChoiceState<NonNullable<LookChoices[K]>> {
  const [shown, setShown] = useState<NonNullable<LookChoices[K]> | null>(null);
  const [chosen, setChosen] = useState(false);

  useEffect(() => {
    const follow = () => {
      setShown(inEffect());
      setChosen(readStoredLook()[key] !== undefined);
    };
    follow();
    window.addEventListener(LOOK_CHANGE_EVENT, follow);
    return () => window.removeEventListener(LOOK_CHANGE_EVENT, follow);
  }, [key, inEffect]);

  async function choose(value: NonNullable<LookChoices[K]>) {
    const change = { [key]: value } as LookChoices;
    rememberLook({ ...readStoredLook(), ...change });
    setShown(value);
    setChosen(true);
    try {
      await saveLookSettings(change);
    } catch {
      // The choice holds in this window; the next successful save keeps it.
    }
  }

  return { shown, chosen, choose };
}
