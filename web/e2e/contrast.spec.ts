// Every text readable against what lies behind it (WCAG 2.2 AA: 4.5:1, 3:1 for large text),
// on every page state, in both glass modes (blurred, and the painted fill the host uses
// without compositing) and both panel schemes. Three judges: axe-core's colour-contrast
// rule; our own blend of the backgrounds, which also sees the text on glass; and, for the
// controls the engine draws from its own theme, the screenshot. The same states and the
// same in-page script run in the real window (e2e/page_checks.test.mjs). The states that ask
// an outside service are in contrastStandIns.spec.ts.
import { contrastTests, statesWith } from './fixtures/pageCheckTests';

contrastTests(statesWith(false));
