// The contrast checks of contrast.spec.ts on the states that ask the search or AI service.
import { contrastTests, statesWith } from './fixtures/pageCheckTests';
import { useServiceStandIns } from './fixtures/standIns';

const standIns = useServiceStandIns();
contrastTests(statesWith(true), (state) => standIns.search().behave(state.search ?? {}));
