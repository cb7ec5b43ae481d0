// A machine for the synced-folder tests: its own HOME and XDG folders under `root`, its data
// moved earlier into ~/Sync, which starts with the store file text `tracker`.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export function syncMachine(root, tracker) {
  const env = {
    HOME: join(root, 'home'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_CACHE_HOME: join(root, 'cache'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
  };
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  const sync = join(env.HOME, 'Sync');
  mkdirSync(sync);
  writeFileSync(join(sync, 'lc-data.json'), tracker);
  mkdirSync(join(env.XDG_CONFIG_HOME, 'app.mirevo.tracker'));
  writeFileSync(join(env.XDG_CONFIG_HOME, 'app.mirevo.tracker', 'data-folder.json'), JSON.stringify({ folder: sync }));
  return { env, sync };
}
