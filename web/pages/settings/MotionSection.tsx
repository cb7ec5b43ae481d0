// "Motion": full or reduced. Until the user picks one the page follows the system's
// reduced-motion setting, and the choice shown is the one in effect.
import { useEffect, useState } from 'preact/hooks';
import { getLookSettings, saveLookSettings, type MotionChoice } from '../../tracker';
import { LookChoices, type LookChoice } from './LookChoices';
import { LOOK_CHANGE_EVENT, readStoredLook, rememberLook } from '../look/lookPreferences';
import './motionSection.css';

const CHOICES: readonly LookChoice<MotionChoice>[] = [
  { value: 'full', label: 'Full' },
  { value: 'reduced', label: 'Reduced' },
];

function inEffect(): MotionChoice {
  return document.documentElement.dataset.motion === 'reduced' ? 'reduced' : 'full';
}

export function MotionSection() {
  // Known only once the page runs: the first paint is built without the user's choice.
  const [shown, setShown] = useState<MotionChoice | null>(null);
  const [chosen, setChosen] = useState(false);

  useEffect(() => {
    const follow = () => {
      setShown(inEffect());
      setChosen(readStoredLook().motion !== undefined);
    };
    follow();
    window.addEventListener(LOOK_CHANGE_EVENT, follow);
    return () => window.removeEventListener(LOOK_CHANGE_EVENT, follow);
  }, []);

  async function choose(motion: MotionChoice) {
    rememberLook({ ...readStoredLook(), motion });
    setShown(motion);
    setChosen(true);
    try {
      await saveLookSettings({ ...(await getLookSettings()), motion });
    } catch {
      // The choice holds in this window; the next successful save keeps it.
    }
  }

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
