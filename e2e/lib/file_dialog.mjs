// Answers the host's own file dialogs (GTK's file chooser on the virtual display) the way a
// user does: the dialog gets the keyboard focus, the path is typed into its location field
// and Return accepts it.
import { execFile } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';

import { findWindows } from './x11.mjs';

const run = promisify(execFile);

export async function answerFileDialog(host, title, path) {
  const [id] = await host.waitFor(async () => {
    const ids = await findWindows(title);
    return ids.length > 0 && ids;
  }, `the "${title}" dialog`);
  // The chooser fills its list first, and keys typed before that can land in its search
  // field (a slow host, say under the sanitizers); a dialog still open is answered again, with
  // the location field emptied first, as a user would.
  for (let attempt = 1; ; attempt++) {
    await run('xdotool', ['windowfocus', '--sync', id]);
    await sleep(500);
    await run('xdotool', ['key', '--clearmodifiers', 'ctrl+l']);
    await run('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
    await run('xdotool', ['type', '--delay', '5', path]);
    await sleep(200);
    await run('xdotool', ['key', 'Return']);
    try {
      await host.waitFor(async () => (await findWindows(title)).length === 0, `the "${title}" dialog to close`, 10_000);
      return;
    } catch (e) {
      if (attempt === 3 || (await findWindows(title)).length === 0) throw e;
    }
  }
}
