// The user's look choices (motion, panel scheme) and how they reach the document: as
// attributes on the root element, which the style sheet and the effects read. A copy is
// kept in local storage so the first paint of every route can be set up synchronously,
// before any stored data has been read through the bridge.
import { lookChoicesOf, type LookChoices, type MotionChoice } from '../../tracker/lookChoices';

export const LOOK_STORAGE_KEY = 'mirevo-look';
export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';
/** Sent on the window whenever the effective look changes. */
export const LOOK_CHANGE_EVENT = 'mirevo-look-change';

function effectiveMotion(choices: LookChoices, systemReduced: boolean): MotionChoice {
  return choices.motion ?? (systemReduced ? 'reduced' : 'full');
}

export function readStoredLook(): LookChoices {
  try {
    return lookChoicesOf(JSON.parse(localStorage.getItem(LOOK_STORAGE_KEY) ?? '{}'));
  } catch {
    return {};
  }
}

function systemPrefersReducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia(REDUCED_MOTION_QUERY).matches;
}

/** Sets the root element's look attributes from the choices kept in local storage. */
export function applyLook(choices: LookChoices = readStoredLook()): void {
  const root = document.documentElement;
  const motion = effectiveMotion(choices, systemPrefersReducedMotion());
  const panels = choices.panels ?? 'light';
  if (root.dataset.motion === motion && root.dataset.panels === panels) return;
  root.dataset.motion = motion;
  root.dataset.panels = panels;
  // The dark colour set is keyed to this class, on the root so every route gets it.
  root.classList.toggle('dark', panels === 'dark');
  window.dispatchEvent(new Event(LOOK_CHANGE_EVENT));
}

/** Keeps the copy in local storage and the document in step with new choices. */
export function rememberLook(choices: LookChoices): void {
  try {
    localStorage.setItem(LOOK_STORAGE_KEY, JSON.stringify(lookChoicesOf(choices)));
  } catch {
    // Storage full or refused: the choice still applies to this document.
  }
  applyLook(choices);
}

export function motionReduced(): boolean {
  return document.documentElement.dataset.motion === 'reduced';
}

/** Follows later changes: the system setting, and choices made in another window. */
export function watchLook(): () => void {
  const query = typeof matchMedia === 'function' ? matchMedia(REDUCED_MOTION_QUERY) : null;
  const onSystem = () => applyLook();
  const onStorage = (event: StorageEvent) => {
    if (event.key === LOOK_STORAGE_KEY) applyLook();
  };
  query?.addEventListener('change', onSystem);
  window.addEventListener('storage', onStorage);
  return () => {
    query?.removeEventListener('change', onSystem);
    window.removeEventListener('storage', onStorage);
  };
}
