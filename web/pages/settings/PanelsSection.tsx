// "Panels": the light glass panels (the default) or the dark ones. The choice applies at
// once, lives in the settings record, and is copied for the head script so every route's
// first paint already wears it.
import { useEffect, useState } from 'preact/hooks';
import { saveLookSettings, type PanelsChoice } from '../../tracker';
import { LookChoices, type LookChoice } from './LookChoices';
import { LOOK_CHANGE_EVENT, readStoredLook, rememberLook } from '../look/lookPreferences';

const CHOICES: readonly LookChoice<PanelsChoice>[] = [
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
];

function inEffect(): PanelsChoice {
  return document.documentElement.classList.contains('dark') ? 'dark' : 'light';
}

export function PanelsSection() {
  // Known only once the page runs: the first paint is built without the user's choice.
  const [shown, setShown] = useState<PanelsChoice | null>(null);

  useEffect(() => {
    const follow = () => setShown(inEffect());
    follow();
    window.addEventListener(LOOK_CHANGE_EVENT, follow);
    return () => window.removeEventListener(LOOK_CHANGE_EVENT, follow);
  }, []);

  async function choose(panels: PanelsChoice) {
    rememberLook({ ...readStoredLook(), panels });
    setShown(panels);
    try {
      await saveLookSettings({ panels });
    } catch {
      // The choice holds in this window; the next successful save keeps it.
    }
  }

  return (
    <section class="glass settings-panel look-section">
      <h2 class="settings-about-title">Panels</h2>
      <LookChoices label="Panels" choices={CHOICES} shown={shown} onChoose={(value) => void choose(value)} />
    </section>
  );
}
