// A look setting's choices as a row of pill buttons, one of them marked as the one in effect
// (none until the page knows it).
import './lookChoices.css';

export interface LookChoice<T extends string> {
  value: T;
  label: string;
}

interface Props<T extends string> {
  label: string;
  choices: readonly LookChoice<T>[];
  shown: T | null;
  onChoose: (value: T) => void;
}

export function LookChoices<T extends string>({ label, choices, shown, onChoose }: Props<T>) {
  return (
    <div class="look-choices" role="radiogroup" aria-label={label}>
      {choices.map(({ value, label: text }) => (
        <button
          key={value}
          type="button"
          role="radio"
          aria-checked={shown === value}
          class={`look-choice${shown === value ? ' btn-grad' : ''}`}
          onClick={() => onChoose(value)}
        >
          {text}
        </button>
      ))}
    </div>
  );
}
