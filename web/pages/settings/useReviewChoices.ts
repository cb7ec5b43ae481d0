// The review choices as the Settings sections edit them: read once, each change saved at
// once (only the members changed), a brief "Saved ✓" after it, and the reason when it fails.
import { useEffect, useRef, useState } from 'preact/hooks';
import { DEFAULT_REVIEW_CHOICES, getReviewSettings, saveReviewSettings, type ReviewChoices } from '../../tracker';
import { useFlash } from '../shared/useFlash';

const CHOICE_SAVED_MS = 1500;

interface ReviewChoicesState {
  choices: ReviewChoices;
  loaded: boolean;
  saved: boolean;
  error: string;
  save: (changes: Partial<ReviewChoices>) => Promise<void>;
}

export function useReviewChoices(): ReviewChoicesState {
  const [choices, setChoices] = useState<ReviewChoices>(DEFAULT_REVIEW_CHOICES);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState('');
  const [saved, flashSaved] = useFlash(CHOICE_SAVED_MS);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    getReviewSettings().then(
      (stored) => {
        if (!alive.current) return;
        setChoices(stored);
        setLoaded(true);
      },
      // Unreadable settings leave the defaults showing, and still editable.
      () => alive.current && setLoaded(true),
    );
    return () => {
      alive.current = false;
    };
  }, []);

  async function save(changes: Partial<ReviewChoices>) {
    const before = choices;
    setChoices({ ...choices, ...changes });
    setError('');
    try {
      const stored = await saveReviewSettings(changes);
      if (alive.current) setChoices(stored);
      flashSaved();
    } catch (failure) {
      // The controls go back to what is stored, so they never show an unsaved choice.
      if (!alive.current) return;
      setChoices(before);
      setError(`Could not save: ${failure instanceof Error ? failure.message : String(failure)}`);
    }
  }

  return { choices, loaded, saved, error, save };
}
