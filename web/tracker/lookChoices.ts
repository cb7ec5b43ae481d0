// The look choices kept in the settings record beside the AI key: how much the page moves
// and which panel scheme it wears. Both are optional members, so older records still read
// and mean "follow the system" and "light".
import { isPlainObject } from './progressShape';

export type MotionChoice = 'full' | 'reduced';
export type PanelsChoice = 'light' | 'dark';

export interface LookChoices {
  /** Absent: follow the system's reduced-motion setting. */
  motion?: MotionChoice;
  /** Absent: the light panels. */
  panels?: PanelsChoice;
}

function isMotionChoice(value: unknown): value is MotionChoice {
  return value === 'full' || value === 'reduced';
}

function isPanelsChoice(value: unknown): value is PanelsChoice {
  return value === 'light' || value === 'dark';
}

/** Keeps only well-formed choices of a stored value; anything else reads as absent. */
export function lookChoicesOf(value: unknown): LookChoices {
  if (!isPlainObject(value)) return {};
  const choices: LookChoices = {};
  if (isMotionChoice(value.motion)) choices.motion = value.motion;
  if (isPanelsChoice(value.panels)) choices.panels = value.panels;
  return choices;
}
