// One entry of the test session's keyring, read and written the way other programs would.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('./keyring_entry.py', import.meta.url));
const run = (...args) => execFileSync('/usr/bin/python3', [script, ...args], { encoding: 'utf8' });

/** The secret, or null when there is no entry. */
export const lookupSecret = (service, account) => run('lookup', service, account) || null;
export const storeSecret = (service, account, secret) => void run('store', service, account, secret);
export const clearSecret = (service, account) => void run('clear', service, account);
