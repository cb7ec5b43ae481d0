// When the host takes in the tracker file another machine wrote (or merges it with this
// one), the pages read their data again by reloading. Someone typing in a field is not
// interrupted: the reload waits until the field loses focus, and the typed text is saved
// by the field's own handler first.
export const STORE_REPLACED_EVENT = 'store://replaced';

function editing(doc: Document): boolean {
  const active = doc.activeElement as HTMLElement | null;
  if (!active) return false;
  return active.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(active.tagName);
}

/** Reloads now, or once the focused field is left. Answers a function that cancels a wait. */
export function reloadWhenIdle(doc: Document, reload: () => void): () => void {
  if (!editing(doc)) {
    reload();
    return () => undefined;
  }
  const onLeave = () => {
    // The next focused element is known only after the event: a move to another field waits on.
    setTimeout(() => {
      if (editing(doc)) return;
      doc.removeEventListener('focusout', onLeave);
      reload();
    }, 0);
  };
  doc.addEventListener('focusout', onLeave);
  return () => doc.removeEventListener('focusout', onLeave);
}
