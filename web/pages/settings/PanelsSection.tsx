// "Panels": the light glass panels (the default) or the dark ones. The choice applies at
// once, lives in the settings record, and is copied for the head script so every route's
// first paint already wears it.
import type { PanelsChoice } from '../../tracker';
import { LookChoices, type LookChoice } from './LookChoices';
import { useLookChoice } from './useLookChoice';
import { SettingsPanel } from './SettingsPanel';

const CHOICES: readonly LookChoice<PanelsChoice>[] = [
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
];

function inEffect(): PanelsChoice {
  return document.documentElement.classList.contains('dark') ? 'dark' : 'light';
}

export function PanelsSection() {
  const { shown, choose } = useLookChoice('panels', inEffect);

  return (
    <SettingsPanel title="Panels">
      <LookChoices label="Panels" choices={CHOICES} shown={shown} onChoose={(value) => void choose(value)} />
    </SettingsPanel>
  );
}
