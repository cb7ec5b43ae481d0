// No text drawn over another element's text, and no text cut off by a box that clips it, on
// every page state in both panel schemes. Layout is the same in both glass modes, so one
// is enough here; the real window runs the same script (e2e/page_checks.test.mjs). The states
// that ask an outside service are in overlapStandIns.spec.ts.
import { overlapTests, statesWith } from './fixtures/pageCheckTests';

overlapTests(statesWith(false));
