// The story's scenarios once more, against the site as shipped: it is built without the
// run-time checks that the tests' site has, and what that changes would show here. The table
// of routes, which takes minutes, is left to the tests' site, whose engine is the same but
// for those checks.
//   node shipped.mjs --engine chromium --site build-web/site
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import story from './scenarios/story.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The long ones say so with a time of their own.
const names = story.filter((scenario) => !scenario.timeout).map((scenario) => scenario.name);
if (names.length === 0) {
    console.error('shipped.mjs: story.mjs has no scenarios to run');
    process.exit(1);
}
const only = `^(${names.map((name) => name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|')})$`;
const run = spawnSync(process.execPath, [path.join(here, 'run.mjs'), ...process.argv.slice(2), '--only', only],
                      { stdio: 'inherit' });
process.exit(run.error ? 1 : run.status ?? 1);
