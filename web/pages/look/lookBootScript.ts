// Runs inline in every framed page's head, before the style sheet applies and before the
// body exists, so the first paint already has the user's motion and panel choices and
// the glass fill fitting the host's rendering mode: no flash of the other scheme.
// Plain ES5 on purpose: it is sent as written, outside the build's module graph.
import { LOOK_STORAGE_KEY, REDUCED_MOTION_QUERY } from './lookPreferences';

export const LOOK_BOOT_SCRIPT = `(function () {
  var root = document.documentElement, look = {};
  try { look = JSON.parse(localStorage.getItem(${JSON.stringify(LOOK_STORAGE_KEY)}) || '{}') || {}; } catch (e) {}
  var reduced = window.matchMedia && window.matchMedia(${JSON.stringify(REDUCED_MOTION_QUERY)}).matches;
  root.setAttribute('data-motion', look.motion === 'full' || look.motion === 'reduced' ? look.motion : reduced ? 'reduced' : 'full');
  root.setAttribute('data-panels', look.panels === 'dark' ? 'dark' : 'light');
  if (look.panels === 'dark') root.classList.add('dark');
  root.setAttribute('data-glass', window.__MIREVO_RENDER_MODE__ === 'painted' ? 'painted' : 'composited');
})();`;
