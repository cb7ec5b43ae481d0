// Browser entry: takes over the first paint that the build rendered into the page, then
// moves between routes inside the document.
import '../style/style.css';
import { hydrate } from 'preact';
import { applyLook, watchLook } from '../look/lookPreferences';
import { App } from './App';
import { currentUrl, startRouter } from './router';
import { findRoute } from './routes';
import { startSolveChecks } from '../../services/solveChecker';
import { startReminders } from '../../services/reminders';

applyLook();
watchLook();
// The record is read through the tracker, which the page loads anyway; not on the first paint's path.
void import('../look/lookSync').then((sync) => sync.syncLookFromSettings());

const route = findRoute(location.pathname);
if (route) {
  void route.load().then((module) => {
    hydrate(<App url={currentUrl()} page={module.default} />, document.body);
    startRouter();
    startSolveChecks();
    startReminders();
    // Lets automation know that in-document moves now work.
    document.documentElement.dataset.ready = 'true';
  });
}
