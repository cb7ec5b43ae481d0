// The host's WebKit children, read from /proc.
import { readFileSync } from 'node:fs';

/** The pid of the web process among `pid`'s children; undefined while there is none (or no such process). */
export function webProcessOf(pid) {
  try {
    const children = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
    const web = children.find((child) => readFileSync(`/proc/${child}/comm`, 'utf8').startsWith('WebKitWebProces'));
    return web === undefined ? undefined : Number(web);
  } catch {
    return undefined;
  }
}
