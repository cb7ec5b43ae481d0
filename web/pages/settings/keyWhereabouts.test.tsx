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

it('a key the keyring cannot take yet is shown, and Settings says it is still in the data file and why', async () => {
  const host = new FakeHostBridge();
  host.install();
  host.seed('lc-settings', { geminiApiKey: 'AIza-old-file' });
  host.failing.set('set_ai_key', 'Could not save the AI key in the system keyring: locked');
  const { default: SettingsPage, KEY_STORED_IN_FILE, KEY_WAITS_FOR_KEYRING } = await import('./SettingsPage');
  await act(() => render(<SettingsPage />, root));
  const notice = () => [...root.querySelectorAll('.settings-key-notice p')].map((p) => p.textContent);
  await vi.waitFor(() =>
    expect(notice()).toEqual([KEY_WAITS_FOR_KEYRING, 'Could not save the AI key in the system keyring: locked']),
  );
  expect(root.querySelector<HTMLInputElement>('.settings-key-field')?.value).toBe('AIza-old-file');
  expect(lines()[0]).toBe(KEY_STORED_IN_FILE);
  expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: 'AIza-old-file' });
});

it('a key the keyring cannot read leaves the field empty and says why', async () => {
  const host = new FakeHostBridge();
  host.install();
  host.failing.set('get_ai_key', 'Could not read the AI key from the system keyring: locked');
  const { default: SettingsPage } = await import('./SettingsPage');
  await act(() => render(<SettingsPage />, root));
  await vi.waitFor(() =>
    expect(root.querySelector('.settings-key-notice')?.textContent).toBe('Could not read the AI key from the system keyring: locked'),
  );
  expect(root.querySelector<HTMLInputElement>('.settings-key-field')?.value).toBe('');
});
