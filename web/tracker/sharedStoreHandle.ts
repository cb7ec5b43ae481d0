import { StoreHandle } from './StoreHandle';

const STORE_PATH = 'lc-data.json';

// One per document. A failed load stays failed until the document is loaded again, so
// every host-mode read and write then fails with the same reason.
let shared: Promise<StoreHandle> | undefined;

export function getStoreHandle(): Promise<StoreHandle> {
  shared ??= StoreHandle.load(STORE_PATH);
  return shared;
}
