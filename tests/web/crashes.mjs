// The runner's answer to a browser's own crash, with stand-in browsers that crash when told:
// a crash found after a scenario, passed or failed, is that scenario's, which runs again in a
// new browser at most twice more; any other failure runs once.
//   node crashes.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Runner } from './lib/runner.mjs';

class StandIn {
    constructor(number) {
        this.number = number;
        this.crashes = [];
        this.alive = true;
    }

    crashMark() {
        return this.crashes.length;
    }

    async crashSince(mark = 0) {
        return this.crashes.slice(mark).join('; ') || null;
    }

    async answers() {
        return this.alive;
    }

    async newPage() {
        return { expectedErrors: [], pageErrors: async () => [], consoleOutput: async () => [], close: async () => {} };
    }

    async close() {
        this.closed = true;
    }
}

// Each scenario's runs: which browser each ran in, in order.
async function play(scenarios) {
    const started = [];
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'potemu-crashes-'));
    const server = { site: () => ({ delays: new Map(), files: new Map() }) };
    const runner = new Runner({ engine: 'stand-in', server, tmp, only: null,
                                start: async () => started[started.length] = new StandIn(started.length + 1) });
    const runs = new Map();
    const counts = await runner.run(scenarios.map(({ name, run }) => ({ name, run: async t => {
        const browser = await t.browser();
        runs.set(name, [...(runs.get(name) ?? []), browser.number]);
        await run(browser, runs.get(name).length);
    } })));
    await runner.close();
    fs.rmSync(tmp, { recursive: true, force: true });
    return { counts, crashes: Object.fromEntries(runner.crashes), runs: Object.fromEntries(runs), started };
}

const later = () => new Promise(resolve => setTimeout(resolve, 5));

const CASES = [
    ['a crash after a passed scenario is its own, and it runs again in a new browser',
     [{ name: 'a', run: async (b, n) => { if (n === 1) later().then(() => b.crashes.push('gone')); await later(); await later(); } },
      { name: 'b', run: async () => {} }],
     { counts: { passed: 2, failed: 0, skipped: 0 }, crashes: { a: 1 }, runs: { a: [1, 2], b: [2] } }],
    ['a scenario that fails as its browser crashes runs again, and passes there',
     [{ name: 'a', run: async (b, n) => { if (n === 1) { b.crashes.push('gone'); throw new Error('invalid session id'); } } }],
     { counts: { passed: 1, failed: 0, skipped: 0 }, crashes: { a: 1 }, runs: { a: [1, 2] } }],
    ['three crashes fail it, and the next scenario has a new browser',
     [{ name: 'a', run: async b => { b.crashes.push('gone'); } }, { name: 'b', run: async () => {} }],
     { counts: { passed: 1, failed: 1, skipped: 0 }, crashes: { a: 3 }, runs: { a: [1, 2, 3], b: [4] } }],
    ['a failure without a crash runs once, in the same browser as the next',
     [{ name: 'a', run: async () => { throw new Error('wrong'); } }, { name: 'b', run: async () => {} }],
     { counts: { passed: 1, failed: 1, skipped: 0 }, crashes: {}, runs: { a: [1], b: [1] } }],
    ['a browser that no longer answers after a failure is replaced, with no crash counted',
     [{ name: 'a', run: async b => { b.alive = false; throw new Error('hung'); } }, { name: 'b', run: async () => {} }],
     { counts: { passed: 1, failed: 1, skipped: 0 }, crashes: {}, runs: { a: [1], b: [2] } }],
];

let failed = 0;
for (const [what, scenarios, expected] of CASES) {
    try {
        const { counts, crashes, runs, started } = await play(scenarios);
        assert.deepEqual({ counts, crashes, runs }, expected);
        assert.ok(started.every(b => b.closed), 'every browser closed');
        console.log(`ok   ${what}`);
    } catch (error) {
        failed++;
        console.log(`FAIL ${what}: ${error.message}`);
    }
}
process.exitCode = failed === 0 ? 0 : 1;
