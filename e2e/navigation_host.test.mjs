// Where links go in the real window: a link to another origin opens in the user's browser
// (here a stand-in registered as the default handler) and the window stays on its page; a
// frame of another origin never loads.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { goTo } from './lib/page.mjs';
import { HostSession, appOrigin } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const opened = join(process.env.MIREVO_SCRATCH, 'opened-outside.txt');
const readOpened = () => {
  try {
    return readFileSync(opened, 'utf8').split('\n').filter(Boolean);
  } catch {
    return [];
  }
};

// The stand-in browser notes each address it is asked to open, one a line.
function registerStandInBrowser() {
  const apps = join(process.env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  mkdirSync(process.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(apps, 'mirevo-stand-in-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Stand-in browser',
      `Exec=sh -c 'printf "%%s\\\\n" "$1" >> ${opened}' sh %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(process.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=mirevo-stand-in-browser.desktop\nx-scheme-handler/https=mirevo-stand-in-browser.desktop\n',
  );
}

let host;
before(async () => {
  registerStandInBrowser();
  host = await HostSession.start();
  await goTo(host, '/leetcode/tracker/settings/');
});
after(() => (host ? closeHost(host) : undefined));

const clickLink = (href, target = '') =>
  host.execute(`
    const a = document.createElement('a');
    a.href = ${JSON.stringify(href)};
    a.target = ${JSON.stringify(target)};
    a.rel = 'noopener noreferrer';
    a.textContent = 'outside';
    document.body.append(a);
    a.click();
    a.remove();`);

test('a link to another origin opens outside and the window stays on its page', async () => {
  const page = `${appOrigin}/leetcode/tracker/settings/`;
  const mark = await host.execute('window.__stayMark = Math.random(); return window.__stayMark;');
  await clickLink('https://example.com/linked?x=1');
  await host.waitFor(() => readOpened().includes('https://example.com/linked?x=1'), 'the link opened outside');
  // As the problem link does: a new window asked for, by a click of the user's.
  await host.execute(`
    const a = document.createElement('a');
    a.id = 'new-window-link';
    a.href = 'https://example.com/new-window';
    a.target = '_blank';
    a.rel = 'noopener noreferrer';
    a.textContent = 'new window';
    a.style.cssText = 'position:fixed;top:10px;left:10px;z-index:1000;padding:10px;background:#fff';
    document.body.append(a);`);
  await host.cmd('POST', `/element/${await host.find('#new-window-link')}/click`, {});
  await host.waitFor(() => readOpened().includes('https://example.com/new-window'), 'the new window opened outside');
  assert.equal(await host.url(), page);
  assert.equal(await host.execute('return window.__stayMark;'), mark, 'the same document, never reloaded');
});

test('a frame of another origin is refused and opens nowhere', async () => {
  await host.execute(`
    const frame = document.createElement('iframe');
    frame.id = 'foreign';
    frame.src = 'https://example.com/framed';
    document.body.append(frame);`);
  // Decisions are made in order: once a later link has gone outside, the frame's was made.
  await clickLink('https://example.com/after-the-frame');
  await host.waitFor(() => readOpened().includes('https://example.com/after-the-frame'), 'the later link');
  const frame = await host.execute(`
    const frame = document.getElementById('foreign');
    let href;
    try { href = frame.contentWindow.location.href; } catch (e) { href = 'unreadable: ' + e.message; }
    return href;`);
  assert.equal(frame, 'about:blank', 'the frame stays empty and of this origin');
  assert.ok(!readOpened().some((u) => u.includes('/framed')), 'a frame is no user link: nothing opened outside');
});
