// Every test of the calling file in a fresh document in the host: a new module graph (its own
// shared store handle, queue and pending saves) with a new stand-in bridge installed before the
// modules under test load, taken down after the test.
import { afterEach, beforeEach, vi } from 'vitest';
import { FakeHostBridge } from './fakeHostBridge';

/** `load` imports the modules under test into the fresh graph; `ready` receives them with the bridge. */
export function hostDocumentPerTest<M>(load: () => Promise<M>, ready: (host: FakeHostBridge, modules: M) => void): void {
  beforeEach(async () => {
    vi.resetModules();
    const host = new FakeHostBridge();
    host.install();
    ready(host, await load());
  });
  afterEach(() => {
    FakeHostBridge.uninstall();
    localStorage.clear();
  });
}
