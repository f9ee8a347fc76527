// The browser scenarios for the web build, in one engine:
//   node run.mjs --engine chromium|firefox|webkit --site build-web/site [--only REGEX] [--kind e2e|timing]
// Exits 77 when the engine isn't installed, 1 when a scenario fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { missingBinaries } from './lib/engines.mjs';
import { Runner } from './lib/runner.mjs';
import { TestServer, respond } from './lib/server.mjs';
import boxes from './scenarios/boxes.mjs';
import devices from './scenarios/devices.mjs';
import input from './scenarios/input.mjs';
import offline from './scenarios/offline.mjs';
import pictures from './scenarios/pictures.mjs';
import policy from './scenarios/policy.mjs';
import story from './scenarios/story.mjs';
import timing from './scenarios/timing.mjs';

const SKIPPED = 77;
// A scenario's kind is e2e but where it says otherwise; a run takes one kind.
const SCENARIOS = [...story, ...boxes, ...input, ...pictures, ...devices, ...policy, ...timing, ...offline];

async function main() {
    const { values } = parseArgs({ options: {
        engine: { type: 'string' }, site: { type: 'string' }, only: { type: 'string' }, kind: { type: 'string', default: 'e2e' }, keep: { type: 'boolean' },
    } });
    const engine = values.engine;
    if (!['chromium', 'firefox', 'webkit'].includes(engine)) {
        console.error('usage: node run.mjs --engine chromium|firefox|webkit --site DIR [--only REGEX]');
        return 2;
    }
    const missing = missingBinaries(engine);
    if (missing.length) {
        console.log(`skip: ${engine} is not installed (${missing.join(', ')})`);
        return SKIPPED;
    }
    const site = path.resolve(values.site || '');
    if (!fs.existsSync(path.join(site, 'index.html'))) {
        console.error(`no built site at ${site}: build it with ./potemu web`);
        return 1;
    }
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), `potemu-web-${engine}-`));
    console.log(`engine ${engine}, site ${site}, temporary folder ${tmp}`);
    const server = await new TestServer(site, { instrument: engine === 'webkit' }).start();
    // Each visit here is the network's alone: the site's worker gets a stand-in that keeps no
    // copy, since a copy's downloads would come beside the scenario's own requests.
    // offline.mjs serves the site's own.
    const siteOf = server.site.bind(server);
    server.site = name => {
        const one = siteOf(name);
        one.files.set('sw.js', respond.bytes(Buffer.from('// keeps nothing'), 'text/javascript'));
        return one;
    };
    const runner = new Runner({ engine, server, tmp, only: values.only ? new RegExp(values.only) : null, kind: values.kind });
    let counts;
    try {
        console.log(`browser ${(await runner.browser('ja')).version}`);
        counts = await runner.run(SCENARIOS);
    } finally {
        await runner.close();
        await server.stop();
        for (const entry of fs.readdirSync(tmp)) {
            if (entry.includes('-profile-'))
                fs.rmSync(path.join(tmp, entry), { recursive: true, force: true });
        }
    }
    console.log(`\nhow each check ran in ${engine}:`);
    for (const { scenario, check, method } of runner.records)
        console.log(`  ${scenario} / ${check}: ${method}`);
    console.log(`screenshots in ${runner.shots}`);
    const crashes = [...runner.crashes].reduce((sum, [, n]) => sum + n, 0);
    console.log(`\nthe browser crashed ${crashes} time${crashes === 1 ? '' : 's'}${crashes ? ', running:' : ''}`);
    for (const [scenario, times] of runner.crashes)
        console.log(`  ${scenario}: ${times}`);
    console.log(`${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`);
    return counts.failed ? 1 : 0;
}

// A stopped run (CTest's timeout, Ctrl+C) still ends its browsers through the exit handlers,
// and says what stopped it: a run cut short from outside would otherwise end mid-scenario,
// failed, without a word.
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => {
        console.error(`\nstopped by ${signal}`);
        process.exit(1);
    });
}

main().then(code => process.exit(code), error => {
    console.error(error.stack || error);
    process.exit(1);
});
