// The notes field of the detail page in a document, against a stand-in for the host's bridge:
// a failed read says so and can be tried again, and typed text never overwrites notes that
// were not read.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { Question } from '../../tracker';
import type { FakeHostBridge } from '../../tracker/testing/fakeHostBridge';
import { hostDocumentPerTest } from '../../tracker/testing/hostDocument';

type View = typeof import('./QuestionView');
type Panel = typeof import('./NotesPanel');

const QUESTION: Question = { id: 1, title: 'Two Sum', slug: 'two-sum', difficulty: 'Easy', topics: ['Array'], category: 'Arrays & Hashing' };
const RECORD = { id: 1, status: 'not_started', notes: 'stored notes', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] };

let host: FakeHostBridge;
let view: View;
let panel: Panel;
let root: HTMLElement;

hostDocumentPerTest(
  async () => ({ view: await import('./QuestionView'), panel: await import('./NotesPanel') }),
  (bridge, modules) => ((host = bridge), ({ view, panel } = modules)),
);
beforeEach(() => {
  root = document.createElement('div');
  document.body.append(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const field = () => root.querySelector<HTMLTextAreaElement>('textarea[aria-label="My notes"]')!;
const alertText = () => root.querySelector('[role=alert]')?.textContent ?? null;
const retry = () => [...root.querySelectorAll('button')].find((b) => b.textContent === panel.NOTES_RETRY_TEXT);

async function show() {
  await act(() => render(<view.QuestionView question={QUESTION} />, root));
}

async function type(text: string) {
  await act(() => {
    field().value = text;
    field().dispatchEvent(new Event('input', { bubbles: true }));
  });
}

it('a failed first read says so, keeps the field read-only and reads again on retry', async () => {
  host.seed('lc-progress', { 1: RECORD });
  host.failing.set('plugin:store|get', 'The keyring did not answer in time.');
  await show();
  await vi.waitFor(() => expect(alertText()).toContain(panel.NOTES_UNREAD_TEXT));
  expect(field().readOnly).toBe(true);

  // A retry that fails again says so again.
  await act(() => retry()!.click());
  await vi.waitFor(() => expect(host.count('plugin:store|get')).toBeGreaterThanOrEqual(3));
  await vi.waitFor(() => expect(alertText()).toContain(panel.NOTES_UNREAD_TEXT));
  expect(field().readOnly).toBe(true);

  host.failing.clear();
  await act(() => retry()!.click());
  await vi.waitFor(() => expect(field().value).toBe('stored notes'));
  expect(field().readOnly).toBe(false);
  expect(alertText()).toBeNull();
});

it('text kept unsaved from an earlier visit wins over the stored notes when the page comes back', async () => {
  host.seed('lc-progress', { 1: RECORD });
  await show();
  await vi.waitFor(() => expect(field().value).toBe('stored notes'));
  await type('newer, not yet saved');
  render(null, root); // leave the page before the 800 ms are up
  await act(() => render(<view.QuestionView question={QUESTION} />, root));
  await vi.waitFor(() => expect(host.count('plugin:store|get')).toBeGreaterThanOrEqual(4));
  await vi.waitFor(() => expect(field().readOnly).toBe(false));
  expect(field().value).toBe('newer, not yet saved');
  await vi.waitFor(() => expect((host.fileValue('lc-progress') as Record<string, { notes: string }>)[1].notes).toBe('newer, not yet saved'), {
    timeout: 5000,
  });
});
