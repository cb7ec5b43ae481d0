// When the effects may ask for frames: only while the document is shown and its window has
// focus, and (for the moving parts) while motion is not reduced. A hidden, minimised or
// unfocused window costs nothing.
import { LOOK_CHANGE_EVENT, motionReduced } from '../look/lookPreferences';

export function documentSeen(): boolean {
  return !document.hidden && document.hasFocus();
}

/** Whether the effects may animate now. */
export function mayAnimate(): boolean {
  return documentSeen() && !motionReduced();
}

/** Calls `onChange` whenever visibility, focus or the motion choice may have changed. */
export function watchActivity(onChange: () => void): () => void {
  document.addEventListener('visibilitychange', onChange);
  window.addEventListener('focus', onChange);
  window.addEventListener('blur', onChange);
  window.addEventListener(LOOK_CHANGE_EVENT, onChange);
  return () => {
    document.removeEventListener('visibilitychange', onChange);
    window.removeEventListener('focus', onChange);
    window.removeEventListener('blur', onChange);
    window.removeEventListener(LOOK_CHANGE_EVENT, onChange);
  };
}
