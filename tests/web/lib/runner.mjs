// A tiny runner: each scenario gets fresh pages in the engine, and a failure prints what
// the browser's console said.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch } from './engines.mjs';
import { Game } from './game.mjs';

export class Skip extends Error {}

// A browser that crashes running a scenario runs it again in a new one, at most this many
// times more: its crash is the engine's own fault, not the page's.
const CRASH_RERUNS = 2;

// The page's security policy is part of the product: whatever it refuses fails the scenario.
// Each refusal is said on the console, where every engine's page keeps it across reloads.
export const POLICY_WATCH = `addEventListener('securitypolicyviolation', e => console.error('securitypolicyviolation: ' +
    JSON.stringify({ directive: e.violatedDirective, blocked: e.blockedURI, at: e.sourceFile + ':' + e.lineNumber })));`;

export async function policyViolations(page) {
    const output = await page.consoleOutput().catch(() => []);
    return output.filter(line => line.includes('securitypolicyviolation: ')).map(line => line.replace(/^.*?securitypolicyviolation: /, ''));
}

class Context {
    constructor(runner, scenario) {
        this.runner = runner;
        this.engine = runner.engine;
        this.server = runner.server;
        this.scenario = scenario;
        this.pages = [];
        this.sites = [];
    }

    async browser(lang = 'ja') {
        return this.runner.browser(lang);
    }

    // A fresh page on a fresh copy of the site, loaded and ready; `files` answers some of the
    // site's files otherwise. The page's errors fail the scenario, but for those that match
    // one of `expectedErrors`.
    async open({ lang = 'ja', mobile, name = this.scenario.name, server = this.server, load = true, delays = {}, files = {}, expectedErrors = [] } = {}) {
        const browser = await this.browser(lang);
        const page = await browser.newPage({ mobile });
        // WebKit's pages get it from the test server, ahead of the page's own policy.
        await page.page?.evaluateOnNewDocument(POLICY_WATCH);
        page.expectedErrors = expectedErrors;
        this.pages.push(page);
        const game = new Game(this, page, server.site(name));
        this.sites.push(game.site);
        for (const [file, ms] of Object.entries(delays))
            game.site.delays.set(file, ms);
        for (const [file, responder] of Object.entries(files))
            game.site.files.set(file, responder);
        if (load)
            await game.load(load === true ? {} : load);
        return game;
    }

    // A check this engine can't show: said, not faked.
    skip(check, reason) {
        this.runner.record(this.scenario.name, check, `skipped: ${reason}`);
        console.log(`    - skipped ${check}: ${reason}`);
    }

    how(check, method) {
        this.runner.record(this.scenario.name, check, method);
    }

    log(text) {
        console.log(`    ${text}`);
    }

    async screenshot(game, name) {
        const file = path.join(this.runner.shots, `${this.engine}-${name}.png`);
        // Two frames, so that what the DOM holds has been painted; WebKitGTK under Xvfb
        // otherwise hands back an older frame.
        await game.page.evaluate(() => new Promise(resolve => {
            setTimeout(resolve, 500);
            requestAnimationFrame(() => requestAnimationFrame(resolve));
        }));
        await game.page.screenshot(file);
        this.runner.screenshots.push(file);
        console.log(`    screenshot: ${file}`);
        return file;
    }
}

export class Runner {
    // `start` launches a browser; the runner's own test gives stand-ins.
    constructor({ engine, server, tmp, only, kind = 'e2e', start = launch }) {
        this.engine = engine;
        this.start = start;
        this.kind = kind;
        this.server = server;
        this.tmp = tmp;
        this.only = only;
        this.browsers = new Map();
        this.marks = new WeakMap();
        // Each scenario's crashes of the browser, by name, in the order they came.
        this.crashes = new Map();
        this.records = [];
        this.screenshots = [];
        this.shots = path.join(tmp, 'screenshots');
        fs.mkdirSync(this.shots, { recursive: true });
    }

    async browser(lang) {
        if (!this.browsers.has(lang))
            this.browsers.set(lang, this.start(this.engine, { lang, tmp: this.tmp }));
        return this.browsers.get(lang);
    }

    record(scenario, check, method) {
        this.records.push({ scenario, check, method });
    }

    async run(scenarios) {
        const counts = { passed: 0, failed: 0, skipped: 0 };
        for (const scenario of scenarios) {
            if (this.only && !this.only.test(scenario.name))
                continue;
            if ((scenario.kind ?? 'e2e') !== this.kind)
                continue;
            if (scenario.engines && !scenario.engines.includes(this.engine)) {
                console.log(`skip ${scenario.name}: ${scenario.why}`);
                this.record(scenario.name, '(whole scenario)', `skipped: ${scenario.why}`);
                ++counts.skipped;
                continue;
            }
            let outcome = await this.runOnce(scenario);
            for (let runs = 1; outcome === 'crashed'; ++runs) {
                this.crashes.set(scenario.name, (this.crashes.get(scenario.name) ?? 0) + 1);
                await this.dropBrowsers();
                if (runs > CRASH_RERUNS) {
                    console.log(`FAIL ${scenario.name}: the browser crashed on each of its ${runs} runs`);
                    outcome = 'failed';
                    break;
                }
                console.log(`     ${scenario.name} runs again in a new browser`);
                outcome = await this.runOnce(scenario);
            }
            ++counts[outcome];
        }
        return counts;
    }

    async dropBrowsers() {
        const browsers = [...this.browsers.values()];
        this.browsers.clear();
        for (const browser of browsers)
            await (await browser.catch(() => null))?.close().catch(() => {});
    }

    // The browser's own crashes since the last look, which belong to the scenario that ran
    // meanwhile; a browser started since is looked at from its start.
    async crashesSinceLastLook() {
        const said = [];
        for (const [lang, pending] of this.browsers) {
            const browser = await pending.catch(() => null);
            if (!browser)
                continue;
            const crash = await browser.crashSince(this.marks.get(browser));
            this.marks.set(browser, browser.crashMark());
            if (crash)
                said.push(`the ${lang} browser: ${crash}${browser.log ? `; see ${browser.log}` : ''}`);
        }
        return said;
    }

    // Runs one scenario and says how it went: 'passed', 'failed', 'skipped', or 'crashed' when
    // the browser crashed while it ran or while its pages closed, whatever else it saw.
    async runOnce(scenario) {
        const t = new Context(this, scenario);
        const started = Date.now();
        console.log(`run  ${scenario.name}`);
        let failure = null;
        try {
            await withTimeout(scenario.run(t), scenario.timeout ?? 150000, scenario.name);
            for (const page of t.pages) {
                const refused = await policyViolations(page);
                assert.deepEqual(refused, [], 'the page broke its security policy (the directive and what it blocked)');
            }
            for (const page of t.pages) {
                const errors = (await page.pageErrors()).filter(e => !page.expectedErrors.some(r => r.test(e)));
                assert.deepEqual(errors, [], 'the page threw or logged errors');
            }
        } catch (error) {
            failure = error;
        }
        const seconds = ((Date.now() - started) / 1000).toFixed(1);
        let crashes = failure && !(failure instanceof Skip) ? await this.crashesSinceLastLook() : [];
        if (crashes.length) {
            await this.closePages(t);
            console.log(`     ${scenario.name} (${seconds} s): ${String(failure.message ?? failure).split('\n')[0]}`);
            return this.crashed(scenario, crashes);
        }
        let outcome;
        if (failure instanceof Skip) {
            console.log(`skip ${scenario.name}: ${failure.message}`);
            outcome = 'skipped';
        } else if (failure) {
            outcome = 'failed';
            console.log(`FAIL ${scenario.name} (${seconds} s): ${failure.stack || failure}`);
            for (const site of t.sites) {
                console.log(`  requests to ${site.prefix}:`);
                for (const r of site.requests)
                    console.log(`    | ${new Date(r.at).toISOString().slice(11, 23)} ${r.path}`);
            }
            for (const page of t.pages) {
                const output = await page.consoleOutput().catch(() => []);
                console.log(`  the browser's console:${output.length ? '' : ' (empty)'}`);
                for (const line of output)
                    console.log(`    | ${line}`);
            }
        } else {
            outcome = 'passed';
            console.log(`ok   ${scenario.name} (${seconds} s)`);
        }
        await this.closePages(t);
        crashes = await this.crashesSinceLastLook();
        if (crashes.length)
            return this.crashed(scenario, crashes);
        // A browser that no longer answers, without a crash of its own, would fail every
        // scenario after this one.
        if (outcome === 'failed')
            await this.dropDeadBrowsers();
        return outcome;
    }

    crashed(scenario, crashes) {
        for (const crash of crashes)
            console.log(`     ${scenario.name}: crashed: ${crash}`);
        return 'crashed';
    }

    async closePages(t) {
        for (const page of t.pages)
            await page.close();
        t.pages = [];
    }

    async dropDeadBrowsers() {
        for (const [lang, pending] of [...this.browsers]) {
            const browser = await pending.catch(() => null);
            if (browser && await browser.answers())
                continue;
            console.log(`     the ${lang} browser no longer answers: the next scenario gets a new one`);
            this.browsers.delete(lang);
            await browser?.close().catch(() => {});
        }
    }

    async close() {
        await this.dropBrowsers();
    }
}

function withTimeout(promise, ms, what) {
    let timer;
    return Promise.race([
        promise.finally(() => clearTimeout(timer)),
        new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} took over ${ms / 1000} s`)), ms); }),
    ]);
}
