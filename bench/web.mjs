// The web build against its floor, the same site with every script taken out (web_floor.js):
// Lighthouse under its simulated mobile network, the start-up on the loopback, the site's
// size, a call's decode and draw, and the cost of sitting idle. Both are served as they are,
// uncompressed, by Python's http.server, and each load starts with nothing cached.
//   node bench/web.mjs SITE_DIR [PAIRS]
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { readFileSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { spawn, spawnSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { tmpdir } from 'node:os';

// Lighthouse, and the Puppeteer it is made for, from the bench's own packages.
const require = createRequire(new URL('./web/package.json', import.meta.url));
const load = async (name) => import(pathToFileURL(require.resolve(name)));
const lighthouse = (await load('lighthouse')).default;
const chromeLauncher = await load('chrome-launcher');
const puppeteer = (await load('puppeteer-core')).default;
const { makeFloor } = createRequire(import.meta.url)('./web_floor.js');

const [siteArgument, pairsArgument] = process.argv.slice(2);
if (!siteArgument) {
    console.error('usage: node bench/web.mjs SITE_DIR [PAIRS]');
    process.exit(2);
}
const site = resolve(siteArgument);
// Lighthouse runs take 5 to 10 s each; the loopback loads well under one.
const Pairs = Number(pairsArgument) || 9;
const Loads = 21;
const Calls = 11;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const chromiumFlags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0)
    chromiumFlags.push('--no-sandbox');

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value, digits = 0) =>
    `${value.toLocaleString('en', { minimumFractionDigits: digits, maximumFractionDigits: digits })} ms`;

// Site and floor take turns, and which goes first, so that a busy moment weighs on both.
async function interleaved(pairs, measure) {
    const runs = { site: [], floor: [] };
    for (let i = 0; i < pairs; ++i) {
        for (const which of i % 2 ? ['floor', 'site'] : ['site', 'floor'])
            runs[which].push(await measure(which));
    }
    return runs;
}

function compare(label, site, floor, { target, digits } = {}) {
    const ratios = site.map((value, i) => value / floor[i]);
    const ratio = median(site) / median(floor);
    // Met only if both ways of taking the ratio say so: a slow floor run mustn't flatter.
    const met = Math.max(ratio, median(ratios)) <= target;
    console.log(`${label.padEnd(34)} site ${ms(median(site), digits).padStart(9)}  floor ${ms(median(floor), digits).padStart(9)}  ` +
                `ratio ${ratio.toFixed(3)} (median of ratios ${median(ratios).toFixed(3)})` +
                (target ? `; target <= ${target}: ${met ? 'met' : 'MISSED'}` : ''));
}

// The figures of the tests' size budget, file by file; over budget is the tests' to fail.
function siteSize() {
    spawnSync(process.execPath, [fileURLToPath(new URL('../tests/web/size.mjs', import.meta.url)), '--site', site],
              { stdio: 'inherit' });
}

// One folder with the site and its floor side by side, served by one http.server.
const root = mkdtempSync(join(tmpdir(), 'potemu-bench-'));
symlinkSync(site, join(root, 'site'));
makeFloor(site, join(root, 'floor'));
const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
const port = await new Promise((resolvePort, reject) => {
    server.on('exit', () => reject(new Error('http.server did not start')));
    server.stdout.on('data', (data) => {
        const found = /port (\d+)/.exec(String(data));
        if (found)
            resolvePort(Number(found[1]));
    });
});
const base = `http://127.0.0.1:${port}`;
// However the bench ends, stopped from outside or with a browser that never answers again,
// it takes its server and folder with it.
process.on('exit', () => {
    server.kill();
    rmSync(root, { recursive: true, force: true });
});
for (const signal of ['SIGINT', 'SIGTERM'])
    process.once(signal, () => process.exit(1));

const Categories = ['performance', 'accessibility', 'best-practices'];

async function lighthouseRuns() {
    const chrome = await chromeLauncher.launch({ chromePath: chromium, chromeFlags: chromiumFlags });
    const last = {};
    try {
        const runs = await interleaved(Pairs, async (which) => {
            // The default settings: mobile, simulated throttling, storage cleared first.
            const { lhr } = await lighthouse(`${base}/${which}/`, {
                port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: Categories });
            if (lhr.runtimeError)
                throw new Error(`Lighthouse on the ${which}: ${lhr.runtimeError.message}`);
            last[which] = lhr;
            const figure = (id) => lhr.audits[id].numericValue;
            return {
                fcp: figure('first-contentful-paint'), tti: figure('interactive'),
                lcp: figure('largest-contentful-paint'), tbt: figure('total-blocking-time'),
                scores: Object.fromEntries(Categories.map((name) => [name, lhr.categories[name].score * 100])),
            };
        });
        console.log(`== Lighthouse ${last.site.lighthouseVersion}, ${last.site.configSettings.formFactor}, ` +
                    `${last.site.configSettings.throttlingMethod}d network and CPU, ${Pairs} runs of each, interleaved`);
        const of = (which, key) => runs[which].map((run) => run[key]);
        compare('first contentful paint', of('site', 'fcp'), of('floor', 'fcp'), { target: 1.05 });
        compare('time to interactive', of('site', 'tti'), of('floor', 'tti'), { target: 1.6 });
        compare('largest contentful paint', of('site', 'lcp'), of('floor', 'lcp'));
        console.log(`total blocking time: site ${ms(median(of('site', 'tbt')))}, floor ${ms(median(of('floor', 'tbt')))}`);
        for (const which of ['site', 'floor']) {
            console.log(`  ${which} runs: FCP ${of(which, 'fcp').map(Math.round).join(' ')}; ` +
                        `TTI ${of(which, 'tti').map(Math.round).join(' ')}`);
        }
        for (const which of ['site', 'floor']) {
            const scores = Categories.map((name) =>
                `${name} ${median(runs[which].map((run) => run.scores[name]))}`);
            console.log(`scores, median, ${which}: ${scores.join(', ')}`);
        }
        // The last reports in full, beside the site, for a closer look at what a figure holds.
        for (const which of ['site', 'floor']) {
            const file = join(dirname(site), `lighthouse-${which}.json`);
            writeFileSync(file, JSON.stringify(last[which]));
            console.log(`  the last report of the ${which}: ${file}`);
        }
        // What keeps a score below 100, from the last run of each.
        for (const which of ['site', 'floor']) {
            const lhr = last[which];
            const short = Categories.flatMap((name) => lhr.categories[name].auditRefs
                .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
                .map((ref) => `${ref.id} ${lhr.audits[ref.id].score}`));
            console.log(`  short of full marks, ${which}: ${short.join(', ') || 'nothing'}`);
        }
    } finally {
        await chrome.kill();
    }
}

// Each load as a first visit: the cache, the origin's storage and any worker it registered
// cleared before it, as Lighthouse does.
async function firstVisitPage(browser) {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    // What the page threw or logged as an error, to say why a moment never came.
    let errors = [];
    page.on('pageerror', (error) => errors.push(String(error.message || error)));
    page.on('console', (message) => {
        if (message.type() === 'error')
            errors.push(message.text());
    });
    page.errors = () => errors;
    await page.evaluateOnNewDocument(() => {
        window.__moments = {};
        new MutationObserver(() => {
            for (const name of ['ready', 'started']) {
                if (document.body && name in document.body.dataset && !(name in window.__moments))
                    window.__moments[name] = performance.now();
            }
        }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    return async (path) => {
        await page.goto('about:blank');
        await session.send('Network.clearBrowserCache');
        await session.send('Storage.clearDataForOrigin', { origin: base, storageTypes: 'all' });
        errors = [];
        await page.goto(`${base}${path}`, { waitUntil: 'load' });
        return page;
    };
}

async function waitFor(page, what, test, ...values) {
    try {
        await page.waitForFunction(test, { timeout: 20000 }, ...values);
    } catch (error) {
        const said = page.errors();
        throw new Error(`${page.url()}: ${what} did not come within 20 s` +
                        (said.length ? `; the page said: ${said.join(' | ')}` : ''));
    }
}

// The site's moments, and the floor's: a page with nothing to run is ready once it is
// parsed and painted.
async function moments(visit, which) {
    const page = await visit(`/${which}/`);
    await waitFor(page, which === 'floor' ? 'the first paint' : 'the first paint and data-started',
                  (which) => performance.getEntriesByName('first-contentful-paint').length &&
                      (which === 'floor' || 'started' in window.__moments), which);
    return page.evaluate(() => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0].startTime;
        const parsed = performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
        return { paint, parsed, ready: window.__moments.ready ?? Math.max(paint, parsed),
            started: window.__moments.started };
    });
}

async function loopback(visit) {
    console.log(`== the loopback, headless Chromium, ${Loads} loads of each, interleaved, each from nothing cached`);
    const runs = await interleaved(Loads, (which) => moments(visit, which));
    const of = (which, key) => runs[which].map((run) => run[key]);
    const floorReady = of('floor', 'ready');
    compare('first contentful paint', of('site', 'paint'), of('floor', 'paint'), { digits: 1 });
    compare('listeners attached (data-ready)', of('site', 'ready'), floorReady, { digits: 1 });
    compare('module started (data-started)', of('site', 'started'), floorReady, { digits: 1 });
    console.log('  (the floor counts as ready when it is both parsed and painted)');
}

// A call's decode and draw: from the click to the picture's words, which are set once its
// pixels are in the canvas, each on a fresh load once the module has started.
async function calls(visit) {
    const times = [];
    for (let i = 0; i < Calls; ++i) {
        const page = await visit('/site/');
        await waitFor(page, 'data-started', () => 'started' in window.__moments);
        times.push(await page.evaluate(() => new Promise((resolveTime, reject) => {
            const start = performance.now();
            new MutationObserver(() => resolveTime(performance.now() - start))
                .observe(document.getElementById('Image1'), { attributes: true, attributeFilter: ['aria-label'] });
            setTimeout(() => reject(new Error('the call showed no picture within 10 s')), 10000);
            document.getElementById('Button3').click();
        })));
    }
    console.log(`a call, click to picture 01 in the canvas, median of ${Calls}: ` +
                `${median(times).toFixed(1)} ms (fetching it over the loopback included)`);
}

// Idle: the time the page's main thread spends in tasks over 10 s, from 10 s after the
// start, when compiling and settling are done.
async function idle(visit) {
    const page = await visit('/site/');
    await new Promise((resolveWait) => setTimeout(resolveWait, 10000));
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const metric = async (name) =>
        (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const tasks = await metric('TaskDuration');
    const scripts = await metric('ScriptDuration');
    await new Promise((resolveWait) => setTimeout(resolveWait, 10000));
    console.log(`idle for 10 s, 10 s after the start: main-thread tasks ${((await metric('TaskDuration') - tasks) * 1000).toFixed(2)} ms, ` +
                `scripts ${((await metric('ScriptDuration') - scripts) * 1000).toFixed(2)} ms; target none`);
    await session.detach();
}

try {
    console.log(`== web: load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
    siteSize();
    await lighthouseRuns();
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: chromiumFlags });
    try {
        console.log(`Chromium ${await browser.version()}`);
        const visit = await firstVisitPage(browser);
        await loopback(visit);
        await calls(visit);
        await idle(visit);
    } finally {
        await browser.close();
    }
} catch (error) {
    console.error(`web bench: ${error.message}`);
    process.exitCode = 1;
} finally {
    server.kill();
    rmSync(root, { recursive: true, force: true });
}
