// The AI panel while the key is still being read: a message sent then waits for the key, and
// is asked with it, instead of telling a user who has a key to add one.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';

const asked = vi.hoisted(() => [] as { key: string; text: string }[]);
vi.mock('../../services/tutor', () => ({
  askTutor: async (key: string, _title: string, text: string) => {
    asked.push({ key, text });
    return `answer to ${text}`;
  },
}));

const { AiPanel } = await import('./AiPanel');
const { MISSING_KEY_TEXT } = await import('./tutorTurn');

let root: HTMLElement;
beforeEach(() => {
  asked.length = 0;
  root = document.createElement('div');
  document.body.append(root);
  Element.prototype.scrollIntoView ??= () => undefined;
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const bubbles = () => [...root.querySelectorAll('.detail-bubble')].map((b) => b.textContent);
const hint = () => [...root.querySelectorAll('button')].find((b) => b.textContent === 'Give me a hint')!;

it.each([
  ['a key', 'AIza-key', ['Give me a hint', 'answer to Give me a hint'], [{ key: 'AIza-key', text: 'Give me a hint' }]],
  ['no key', '', [MISSING_KEY_TEXT], []],
])('a hint asked before the key is read waits for it: %s', async (_, key, shown, tutorCalls) => {
  await act(() => render(<AiPanel title="Two Sum" aiKey={null} />, root));
  await act(() => hint().click());
  expect(bubbles()).toEqual([]);
  await act(() => render(<AiPanel title="Two Sum" aiKey={key} />, root));
  await act(async () => undefined);
  expect(bubbles()).toEqual(shown);
  expect(asked).toEqual(tutorCalls);
});
