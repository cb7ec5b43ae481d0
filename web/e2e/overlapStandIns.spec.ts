// The overlap checks of overlap.spec.ts on the states that ask the search or AI service.
import { overlapTests, statesWith } from './fixtures/pageCheckTests';
import { useServiceStandIns } from './fixtures/standIns';

const standIns = useServiceStandIns();
overlapTests(statesWith(true), (state) => standIns.search().behave(state.search ?? {}));
