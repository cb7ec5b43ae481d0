// The notices' markup: what the host end-to-end runs and the style sheet find in it.
import { renderToString } from 'preact-render-to-string';
import { describe, expect, it } from 'vitest';
import { Notices } from './Notices';

describe('notices', () => {
  it.each([
    ['store', 'alert'],
    ['sync', 'status'],
  ] as const)('the %s family: its class, role, kind, title and lines', (family, role) => {
    const html = renderToString(
      <Notices family={family} role={role} notices={[{ kind: 'unreadable', title: 'Could not read.', lines: ['One.', 'Two.'] }]} />,
    );
    expect(html).toBe(
      `<div class="notices"><div class="notice ${family}-notice" role="${role}" data-notice="unreadable">` +
        '<p class="notice-title">Could not read.</p><p>One.</p><p>Two.</p></div></div>',
    );
  });

  it('actions sit in a row under the lines', () => {
    const html = renderToString(
      <Notices
        family="sync"
        role="status"
        notices={[{ kind: 'set-aside', title: 'T', lines: [], actions: <button type="button">Dismiss</button> }]}
      />,
    );
    expect(html).toContain('<p class="notice-title">T</p><div class="notice-actions"><button type="button">Dismiss</button></div>');
  });
});
