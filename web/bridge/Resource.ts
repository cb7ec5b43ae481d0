import { invoke } from './invoke';

// A host object that outlives one command, named by its resource id.
export class Resource {
  // A true private slot, so the id cannot be read or forged through another object.
  readonly #rid: number;

  constructor(rid: number) {
    this.#rid = rid;
  }

  get rid(): number {
    return this.#rid;
  }

  async close(): Promise<void> {
    await invoke<null>('plugin:resources|close', { rid: this.rid });
  }
}
