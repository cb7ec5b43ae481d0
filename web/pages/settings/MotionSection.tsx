// "Motion": full or reduced. Until the user picks one the page follows the system's
// reduced-motion setting, and the choice shown is the one in effect.
import type { MotionChoice } from '../../tracker';
import { LookChoices, type LookChoice } from './LookChoices';
import { useLookChoice } from './useLookChoice';
import './motionSection.css';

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
    <section class="glass settings-panel look-section">
      <h2 class="settings-about-title">Motion</h2>
      <LookChoices label="Motion" choices={CHOICES} shown={shown} onChoose={(value) => void choose(value)} />
      <p class="motion-note">
        {chosen
          ? 'Reduced keeps the sky still and drops the sparkle trail, the moving spotlight and animations.'
          : 'Following your system setting until you choose.'}
      </p>
    </section>
  );
}
