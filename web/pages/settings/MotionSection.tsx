// "Motion": full or reduced. Until the user picks one the page follows the system's
// reduced-motion setting, and the choice shown is the one in effect.
import type { MotionChoice } from '../../tracker';
import { LookChoices, type LookChoice } from './LookChoices';
import { useLookChoice } from './useLookChoice';
import { SettingsPanel } from './SettingsPanel';

const CHOICES: readonly LookChoice<MotionChoice>[] = [
  { value: 'full', label: 'Full' },
  { value: 'reduced', label: 'Reduced' },
];

function inEffect(): MotionChoice {
  return document.documentElement.dataset.motion === 'reduced' ? 'reduced' : 'full';
}

export function MotionSection() {
  const { shown, chosen, choose } = useLookChoice('motion', inEffect);

  return (
    <SettingsPanel title="Motion">
      <LookChoices label="Motion" choices={CHOICES} shown={shown} onChoose={(value) => void choose(value)} />
      <p class="settings-note">
        {chosen
          ? 'Reduced keeps the sky still and drops the sparkle trail, the moving spotlight and animations.'
          : 'Following your system setting until you choose.'}
      </p>
    </SettingsPanel>
  );
}
