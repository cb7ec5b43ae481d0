import { invoke } from './invoke';

// The id lives in a private slot keyed by the object itself, so it cannot be read through
// another object; the slot throws one text in every engine (native #fields word it per engine).
const rids = new WeakMap<object, number>();

function readRid(target: object): number {
  const rid = rids.get(target);
  if (rid === undefined) throw new TypeError('Cannot read private member from an object whose class did not declare it');
  return rid;
}

// A host object that outlives one command, named by its resource id.
export class Resource {
  constructor(rid: number) {
    rids.set(this, rid);
  }

  get rid(): number {
    return readRid(this);
  }

  async close(): Promise<void> {
    await invoke<null>('plugin:resources|close', { rid: this.rid });
  }
}
