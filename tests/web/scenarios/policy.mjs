// The page's first script and its security policy: input before the engine has arrived
// waits and runs, the wasm's download starts before the engine's script is there, and the
// page carries the policy it is tested under (every scenario fails on a refusal; runner.mjs).
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { ROOM } from '../lib/game.mjs';
import { policyViolations } from '../lib/runner.mjs';
import { readTable } from '../lib/tables.mjs';
import { MEETING, STORY } from './common.mjs';

// What comes before the engine: the page script isn't there yet, the wasm is on its way.
function beforeEngine() {
    return { pageScript: typeof Potemu !== 'undefined', started: document.body.hasAttribute('data-started') };
}

// Each input given while the engine's script is held back, and what shows once it has run.
const EARLY = [
    { what: 'a call clicked', give: game => game.page.click('#Button3'), presses: '1',
      then: async game => game.expectNow({ buttons: MEETING, line: STORY.calls, picture: 1 }, 'after the early call ran') },
    { what: 'the credits chosen from the menu', give: game => game.page.click('#N2'), presses: '1',
      then: async game => {
          await game.box({ kind: 'information', text: STORY.creditsShown });
          await game.closeBox();
      } },
    { what: 'a call clicked twice', give: game => game.page.clickTimes('#Button3', 2), presses: '2',
      then: async game => game.expectNow({ buttons: MEETING, line: STORY.calls, picture: 1 }, 'after two early calls: the second finds no button') },
];

// The page's load waits for its async script too, so the page is asked for from a blank one
// and taken as soon as its first script has run.
async function arriveEarly(game) {
    await game.page.goto(game.t.server.page('blank.html', '<!doctype html><meta charset="utf-8"><title>blank</title>'));
    await game.page.evaluate(url => { setTimeout(() => { location.href = url; }, 0); }, game.site.url);
    await game.wait('ready');
}

async function earlyInput(t) {
    for (const [i, { what, give, presses, then }] of EARLY.entries()) {
        // The engine's script is held until the input has been seen waiting, however slow the
        // machine; the room lets it go for a driver that waits for the page's load.
        let send;
        const held = new Promise(resolve => { send = resolve; });
        const fallback = setTimeout(send, ROOM);
        try {
            const game = await t.open({ name: `early-${i}`, delays: { 'proj_potemu.js': held }, load: false });
            await arriveEarly(game);
            // Once the page has painted, the wasm is on its way while the engine is still held.
            const asked = () => game.site.requests.some(r => r.path === 'proj_potemu.wasm');
            for (const deadline = Date.now() + ROOM; !asked() && Date.now() < deadline;)
                await new Promise(resolve => setTimeout(resolve, 20));
            const before = await game.page.evaluate(beforeEngine);
            // WebKitWebDriver runs no command while the page is loading, and a load that the
            // engine's element joined before it ended waits for the engine too.
            if (before.pageScript && t.engine === 'webkit') {
                t.skip(`early input: ${what}`, 'the driver waited for the engine with the page\'s load');
                continue;
            }
            assert.deepEqual(before, { pageScript: false, started: false }, `the engine was there before ${what}: nothing to show`);
            assert.ok(asked(), `the wasm wasn't asked for before the engine's script came: ${game.site.requests.map(r => r.path).join(', ')}`);
            await give(game);
            const waiting = await game.state();
            send();
            assert.equal(waiting.pending, presses, `${what}: the presses held before the engine came`);
            await game.wait('started');
            await game.wait('settled');
            await then(game);
            t.how(`early input: ${what}`, 'engine pointer, the test server holding back proj_potemu.js until the input was seen waiting');
        } finally {
            send();
            clearTimeout(fallback);
        }
    }
}

// The policy the page carries, directive by directive, with the hash of exactly the script
// it holds inline; and no inline style or handler that the policy would refuse.
async function thePolicy(t) {
    const game = await t.open();
    // WebKit's pages come with the test server's own console capture ahead of everything.
    const html = (await (await fetch(game.site.url)).text()).replace(/<script>(?:(?!<\/script>)[\s\S])*__testErrors[\s\S]*?<\/script>/, '');
    const meta = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
    assert.ok(meta, 'the page has no security policy in a <meta>');
    const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(m => m[1]);
    assert.equal(inline.length, 1, 'the page has one inline script');
    const hash = `'sha256-${crypto.createHash('sha256').update(inline[0], 'utf8').digest('base64')}'`;
    const carried = meta[1].split(';').map(part => part.trim().split(/\s+/)).map(([name, ...sources]) => [name, sources]);
    const expected = readTable('web-policy.tsv', ['directive', 'sources'])
        .map(([name, sources]) => [name, sources.trim().split(/\s+/).map(s => (s === 'inline-hash' ? hash : s))]);
    assert.deepEqual(carried, expected, 'the page\'s policy');
    assert.ok(html.indexOf('Content-Security-Policy') < html.search(/<(script|link|style)\b/), 'the policy comes before anything it governs');
    assert.doesNotMatch(html, /\sstyle="|\son[a-z]+="|javascript:/, 'an inline style or handler in the page');
    t.how('the policy', 'the page as served, the inline script hashed by the test');
}

// Whether this engine holds wasm to the policy at all: a page whose policy allows inline
// scripts but not wasm compiles a module of eight bytes. Said, not asserted: the page needs
// 'wasm-unsafe-eval' either way.
const WASM_PROBE = `<!doctype html><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'">
<title>probe</title><script>WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))
.then(() => { document.title = 'compiled'; }, e => { document.title = 'refused: ' + e.name; });</script>`;

async function wasmUnderPolicy(t) {
    const game = await t.open({ load: false, expectedErrors: [/wasm|WebAssembly|eval|Content Security Policy/i] });
    await game.page.goto(t.server.page('wasm-probe.html', WASM_PROBE));
    let title = 'probe';
    for (const deadline = Date.now() + 5000; title === 'probe' && Date.now() < deadline;) {
        await new Promise(resolve => setTimeout(resolve, 100));
        title = await game.page.evaluate(() => document.title);
    }
    // The refusal is the point here, not a fault of the page.
    t.pages.splice(t.pages.indexOf(game.page), 1);
    await game.page.close();
    t.how('wasm without \'wasm-unsafe-eval\'', title);
    t.log(`a wasm module under a policy without 'wasm-unsafe-eval': ${title}`);
}

// The watch that fails every scenario on a refusal, seen to work in this engine: an inline
// style set on purpose is refused and told. The page leaves the scenario's pages, which
// must have none.
async function theWatch(t) {
    const game = await t.open();
    await game.page.evaluate(() => {
        const probe = document.createElement('div');
        probe.setAttribute('style', 'color: red');
        document.body.append(probe);
    });
    let refused = [];
    for (const deadline = Date.now() + 5000; refused.length === 0 && Date.now() < deadline;) {
        await new Promise(resolve => setTimeout(resolve, 100));
        refused = await policyViolations(game.page);
    }
    t.pages.splice(t.pages.indexOf(game.page), 1);
    await game.page.close();
    assert.equal(refused.length, 1, `the refusals told: ${JSON.stringify(refused)}`);
    assert.match(JSON.parse(refused[0]).directive, /^style-src/, 'the refused directive');
    t.how('the policy watch', 'an inline style attribute set through the DOM');
}

// The menu bar names the key that reaches it, and that key does: where the items have no
// access keys, F10 is the only way in from the keyboard.
async function menuBarKey(t) {
    const game = await t.open({ lang: 'en' });
    const said = await game.page.evaluate(() => document.getElementById('MainMenu1').getAttribute('aria-keyshortcuts'));
    assert.equal(said, 'F10', 'the menu bar\'s aria-keyshortcuts');
    const seen = await game.key('F10');
    assert.equal(seen.focus, 'N1', 'the key that the menu bar names puts the focus on its first item');
    t.how('the menu bar\'s key', 'aria-keyshortcuts, and the engine keyboard\'s F10');
}

export default [
    { name: 'input before the engine arrives', run: earlyInput },
    { name: 'the security policy', run: thePolicy },
    { name: 'the security policy watch', run: theWatch },
    { name: 'wasm under a policy that doesn\'t allow it', run: wasmUnderPolicy },
    { name: 'the menu bar names its key', run: menuBarKey },
];
