// The web build in headless Chromium against its floor, the same page with no wasm:
// start-up, the site's size, the cost of sitting idle, and a call's decode and draw.
//   node bench/web.mjs SITE_DIR FLOOR_DIR
import { createRequire } from 'node:module';
import { readFileSync, readdirSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import { join, extname, normalize } from 'node:path';
import { tmpdir } from 'node:os';
import { TYPES } from '../tests/web/lib/server.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [site, floor] = process.argv.slice(2);
if (!site || !floor) {
    console.error('usage: node bench/web.mjs SITE_DIR FLOOR_DIR');
    process.exit(2);
}
const Loads = 21;
const Calls = 11;


// /site/... from the site, /floor/... from the floor and, for what the floor lacks (icons,
// manifest), from the site: both are served alike.
function serve(request, response) {
    const url = new URL(request.url, 'http://localhost');
    const [, root, ...rest] = url.pathname.split('/');
    const name = normalize(rest.join('/') || 'index.html').replace(/^(\.\.[/\\])+/, '');
    const folders = root === 'floor' ? [floor, site] : root === 'site' ? [site] : [];
    for (const folder of folders) {
        try {
            const body = readFileSync(join(folder, name));
            response.writeHead(200, { 'Content-Type': TYPES[extname(name).toLowerCase()] || 'application/octet-stream',
                'Cache-Control': 'no-store' });
            response.end(body);
            return;
        } catch { /* the next folder */ }
    }
    response.writeHead(404);
    response.end();
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

function siteSize() {
    let raw = 0;
    let gzipped = 0;
    for (const name of readdirSync(site)) {
        if (!/\.(html|css|js|wasm)$/.test(name))
            continue;
        const bytes = readFileSync(join(site, name));
        raw += bytes.length;
        gzipped += gzipSync(bytes, { level: 9 }).length;
        console.log(`  ${name.padEnd(20)} ${String(statSync(join(site, name)).size).padStart(7)} B`);
    }
    console.log(`site code: ${raw} B (${(raw / 1024).toFixed(1)} KiB), gzip -9: ${gzipped} B ` +
                `(${(gzipped / 1024).toFixed(1)} KiB); target < 150 KB`);
}

// Milliseconds from navigation to data-ready on the body, seen by an observer that the page
// gets before any of its own scripts.
async function readyTime(page, url) {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.__ready !== undefined, { timeout: 20000 });
    return page.evaluate(() => window.__ready);
}

const server = createServer(serve);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), 'potemu-bench-'));
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0)
    args.push('--no-sandbox');
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });

try {
    console.log(`== web: Chromium ${await browser.version()}`);
    siteSize();

    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.evaluateOnNewDocument(() => {
        new MutationObserver((changes, observer) => {
            if (document.body && 'ready' in document.body.dataset) {
                window.__ready = performance.now();
                observer.disconnect();
            }
        }).observe(document, { subtree: true, childList: true, attributes: true });
    });

    const product = [];
    const baseline = [];
    for (let i = 0; i < Loads; ++i) {
        // Taking turns, and which goes first, so that a busy moment weighs on both.
        const order = i % 2 ? [[baseline, 'floor'], [product, 'site']] : [[product, 'site'], [baseline, 'floor']];
        for (const [into, root] of order)
            into.push(await readyTime(page, `${base}/${root}/`));
    }
    const ratios = product.map((value, i) => value / baseline[i]);
    console.log(`start-up to data-ready, median of ${Loads}: site ${median(product).toFixed(1)} ms, ` +
                `floor ${median(baseline).toFixed(1)} ms, ratio ${(median(product) / median(baseline)).toFixed(3)}, ` +
                `median of ratios ${median(ratios).toFixed(3)}; target <= 1.3`);

    // A call's decode and draw: from the click to the picture's words, which are set once
    // its pixels are in the canvas. Each on a fresh load, a second after it, so that the
    // module has surely started.
    const calls = [];
    for (let i = 0; i < Calls; ++i) {
        await page.goto(`${base}/site/`, { waitUntil: 'load' });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        calls.push(await page.evaluate(() => new Promise((resolve) => {
            const start = performance.now();
            new MutationObserver(() => resolve(performance.now() - start))
                .observe(document.getElementById('Image1'), { attributes: true, attributeFilter: ['aria-label'] });
            document.getElementById('Button3').click();
        })));
    }
    console.log(`a call, click to picture 01 in the canvas, median of ${Calls}: ` +
                `${median(calls).toFixed(1)} ms (fetching it over the loopback included)`);

    // Idle: the time the page's main thread spends in tasks over 10 s, from 10 s after the
    // start, when compiling and settling are done.
    await page.goto(`${base}/site/`, { waitUntil: 'load' });
    await new Promise((resolve) => setTimeout(resolve, 10000));
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const metric = async (name) =>
        (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const tasks = await metric('TaskDuration');
    const scripts = await metric('ScriptDuration');
    await new Promise((resolve) => setTimeout(resolve, 10000));
    console.log(`idle for 10 s, 10 s after the start: main-thread tasks ${((await metric('TaskDuration') - tasks) * 1000).toFixed(2)} ms, ` +
                `scripts ${((await metric('ScriptDuration') - scripts) * 1000).toFixed(2)} ms; target none`);
} finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
}
