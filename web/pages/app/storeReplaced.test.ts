// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { reloadWhenIdle } from './storeReplaced';

describe('reloadWhenIdle', () => {
  it('reloads at once when nothing is being edited', () => {
    const reload = vi.fn();
    reloadWhenIdle(document, reload);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('waits while a field has the focus and reloads once it is left', async () => {
    const field = document.createElement('textarea');
    const button = document.createElement('button');
    document.body.append(field, button);
    field.focus();
    const reload = vi.fn();
    reloadWhenIdle(document, reload);
    expect(reload).not.toHaveBeenCalled();
    button.focus();
    await new Promise((done) => setTimeout(done, 5));
    expect(reload).toHaveBeenCalledTimes(1);
    field.remove();
    button.remove();
  });

  it('a cancelled wait never reloads', async () => {
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    const reload = vi.fn();
    const cancel = reloadWhenIdle(document, reload);
    cancel();
    field.blur();
    await new Promise((done) => setTimeout(done, 5));
    expect(reload).not.toHaveBeenCalled();
    field.remove();
  });
});
