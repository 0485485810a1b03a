// Where the programs the cookbook's browser checks and its bench run are:
// shared by tests/browser/cookbook.test.mjs and bench/cookbook_bench.mjs.
import fs from 'node:fs';
import path from 'node:path';

// The first executable `name` in a folder of PATH, or null.
export function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir || '.', name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
  }
  return null;
}

// The system's chromium: COOKORUM_CHROMIUM when set, else `chromium` on
// PATH; null when there is none.
export function chromiumPath() {
  return process.env.COOKORUM_CHROMIUM || onPath('chromium');
}
