// The test session's keyring daemon: found by its bus name, locked and unlocked over D-Bus.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const keyringLock = fileURLToPath(new URL('./keyring_lock.py', import.meta.url));

/** The process that owns the Secret Service name on the session bus. */
export function keyringPid() {
  const out = execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus.GetConnectionUnixProcessID', 'string:org.freedesktop.secrets'], { encoding: 'utf8' });
  return Number(/uint32 (\d+)/.exec(out)[1]);
}

/** Locks the login keyring, or unlocks it with the password scripts/with-session gave it; answers its state. */
export const setLocked = (locked) =>
  execFileSync('/usr/bin/python3', [keyringLock, ...(locked ? ['lock'] : ['unlock', 'test'])], { encoding: 'utf8' }).trim();
