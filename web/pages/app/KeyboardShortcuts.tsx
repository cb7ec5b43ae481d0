// The tracker pages' keyboard: one key listener for the whole tracker frame, and the "?"
// panel that lists every key. Keys go to fields while the user types in them, and to an
// open dialog while one is open.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { navigate } from './router';
import { FIXED_KEYS, SHORTCUTS, isTypingTarget, movedRowIndex, shortcutFor, type ShortcutAction } from '../shared/shortcuts';
// The two modules alone, not the tracker's index: the frame loads with every page.
import { DEFAULT_REVIEW_CHOICES, OFFERED_RATINGS, type SchedulerKind } from '../../tracker/reviewChoices';
import { getReviewSettings } from '../../tracker/reviewSettings';
import { ratingKeys } from '../shared/dialogKeys';
import { keepTabInside } from '../shared/modalFocus';
import './keyboardShortcuts.css';

const DETAIL_PATH = /^\/leetcode\/tracker\/questions\/detail\/?$/;

function pageBody(): Element | null {
  return document.querySelector('.tracker-body');
}

function moveRowFocus(step: 1 | -1): void {
  const rows = Array.from(pageBody()?.querySelectorAll<HTMLElement>('.question-row') ?? []);
  const current = rows.indexOf(document.activeElement as HTMLElement);
  const next = rows[movedRowIndex(current, rows.length, step)];
  if (!next) return;
  next.focus({ preventScroll: true });
  next.scrollIntoView({ block: 'nearest' });
}

function clickOrFocus(selector: string, how: 'click' | 'focus'): void {
  const element = pageBody()?.querySelector<HTMLElement>(selector);
  if (!element) return;
  if (how === 'click') element.click();
  else element.focus();
}

function run(action: ShortcutAction, toggleHelp: () => void): void {
  switch (action.kind) {
    case 'navigate':
      navigate(action.href);
      return;
    case 'focus-filter':
      clickOrFocus('[data-shortcut="filter"]', 'focus');
      return;
    case 'next-row':
      moveRowFocus(1);
      return;
    case 'previous-row':
      moveRowFocus(-1);
      return;
    case 'open-dialog':
      // Focused first, so closing the dialog gives the focus back to it.
      clickOrFocus('[data-shortcut="dialog"]', 'focus');
      clickOrFocus('[data-shortcut="dialog"]', 'click');
      return;
    case 'focus-notes':
      clickOrFocus('[data-shortcut="notes"]', 'focus');
      return;
    case 'toggle-timer':
      clickOrFocus('[data-shortcut="timer"]', 'click');
      return;
    case 'toggle-help':
      toggleHelp();
  }
}

function HelpPanel({ onClose }: { onClose: () => void }) {
  const closeButton = useRef<HTMLButtonElement>(null);
  // The dialog's keys are those of the scheduler in force, which decides its buttons.
  const [scheduler, setScheduler] = useState<SchedulerKind>(DEFAULT_REVIEW_CHOICES.scheduler);
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    closeButton.current?.focus();
    let alive = true;
    getReviewSettings().then(
      (choices) => alive && setScheduler(choices.scheduler),
      () => undefined,
    );
    return () => {
      alive = false;
      before?.focus?.();
    };
  }, []);
  const rows = [
    ...SHORTCUTS.filter((s) => s.scope === 'tracker').map((s) => ({ key: s.key, label: s.label })),
    ...FIXED_KEYS,
  ];
  const detailRows = SHORTCUTS.filter((s) => s.scope === 'detail');
  const dialogRows = [
    ...ratingKeys(OFFERED_RATINGS[scheduler]).map(({ key, rating }) => ({ key, label: `Rate ${rating}` })),
    { key: 'Enter', label: 'Schedule' },
    { key: 'Esc', label: 'Skip' },
  ];
  const table = (caption: string, items: readonly { key: string; label: string }[]) => (
    <section class="shortcut-group" aria-label={caption}>
      <h3 class="shortcut-group-caption">{caption}</h3>
      <dl class="shortcut-list">
        {items.map((item) => (
          <div class="shortcut-item" key={item.key}>
            <dt>
              <kbd class="shortcut-key">{item.key}</kbd>
            </dt>
            <dd class="shortcut-label">{item.label}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
  return (
    <div
      class="shortcut-overlay"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="glass shortcut-panel" role="dialog" aria-modal="true" aria-labelledby="shortcut-title">
        <div class="shortcut-head">
          <h2 id="shortcut-title" class="shortcut-title">
            Keyboard shortcuts
          </h2>
          <button ref={closeButton} type="button" class="btn-outline shortcut-close" onClick={onClose}>
            Close
          </button>
        </div>
        {table('Everywhere', rows)}
        {table('Question page', detailRows)}
        {table('Schedule dialog', dialogRows)}
      </div>
    </div>
  );
}

export function KeyboardShortcuts() {
  const [helpOpen, setHelpOpen] = useState(false);
  // Read by the one key listener, which must see a change before the next render.
  const open = useRef(false);
  const show = (next: boolean) => {
    open.current = next;
    setHelpOpen(next);
  };

  // Attached while the page hydrates, before the document is marked ready: a key pressed as
  // soon as the page shows is not lost.
  useLayoutEffect(() => {
    function onKeyDown(event: KeyboardEvent) {
      if (event.defaultPrevented || event.isComposing) return;
      if (open.current) {
        const panel = document.querySelector<HTMLElement>('.shortcut-panel');
        if (panel && keepTabInside(event, panel)) return;
        if (event.key === 'Escape' || event.key === '?') {
          event.preventDefault();
          show(false);
        }
        return;
      }
      // An open dialog owns the keyboard until it closes.
      if (document.querySelector('[aria-modal="true"]')) return;
      const target = event.target as HTMLElement | null;
      if (isTypingTarget(target)) {
        // Escape leaves the field, so a page that focuses its field keeps its keys reachable.
        if (event.key === 'Escape') target?.blur();
        return;
      }
      const action = shortcutFor(event, DETAIL_PATH.test(location.pathname));
      if (!action) return;
      event.preventDefault();
      run(action, () => show(!open.current));
    }
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  return helpOpen ? <HelpPanel onClose={() => show(false)} /> : null;
}
