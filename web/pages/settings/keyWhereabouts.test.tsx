// "How the AI works" says where the key really is: the system keyring in the host, the
// browser's local storage in a plain browser.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { FakeHostBridge } from '../../tracker/testing/fakeHostBridge';

let root: HTMLElement;
beforeEach(() => {
  vi.resetModules();
  root = document.createElement('div');
  document.body.append(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
  FakeHostBridge.uninstall();
  localStorage.clear();
});

const lines = () => [...root.querySelectorAll('.settings-about-line')].map((p) => p.textContent);

it.each([
  ['the host', true, "• Your key is stored in your system's keyring"],
  ['a plain browser', false, "• Your key is stored in your device's local storage"],
])('in %s the first line says where the key is kept', async (_name, inHost, line) => {
  if (inHost) new FakeHostBridge().install();
  const { default: SettingsPage } = await import('./SettingsPage');
  await act(() => render(<SettingsPage />, root));
  await vi.waitFor(() => expect(lines()[0]).toBe(line));
  expect(lines()).toHaveLength(4);
  expect(root.textContent).not.toContain(inHost ? 'local storage' : 'keyring');
});
