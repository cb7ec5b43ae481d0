// Reads config/app.json and, for the test build, lays config/test.json over it.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const configDir = fileURLToPath(new URL('../config/', import.meta.url));

function merge(base, over) {
  const out = { ...base };
  for (const [k, v] of Object.entries(over)) {
    out[k] = v && typeof v === 'object' && !Array.isArray(v) ? merge(base[k] ?? {}, v) : v;
  }
  return out;
}

export function loadConfig(test = false) {
  const app = JSON.parse(readFileSync(configDir + 'app.json', 'utf8'));
  return test ? merge(app, JSON.parse(readFileSync(configDir + 'test.json', 'utf8'))) : app;
}
