// The game as a player sees it in one page: its state read from the DOM and the canvas,
// and input given through the engine's own input.
import assert from 'node:assert/strict';
import { pictureNumber } from './bitmaps.mjs';

// How long the page may take to answer on a loaded two-core machine, as the desktops' tests
// allow: there a picture at the 32 MiB cap takes WebKitGTK some 20 s to carry.
export const ROOM = 30000;

// Runs in the page: everything a check looks at, in one round trip.
function snapshot() {
    const $ = id => document.getElementById(id);
    const shown = id => {
        const e = $(id);
        return e && !e.hidden && !e.disabled && getComputedStyle(e).display !== 'none' ? e.textContent : null;
    };
    const canvas = $('Image1');
    let colours = null;
    const context = canvas && canvas.getContext && canvas.getContext('2d');
    if (context && canvas.width > 2 && canvas.height > 2) {
        const w = canvas.width, h = canvas.height;
        colours = [[w / 2, h / 2], [1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2]].map(([x, y]) =>
            Array.from(context.getImageData(Math.floor(x), Math.floor(y), 1, 1).data));
    }
    const open = [...document.querySelectorAll('dialog')].filter(d => d.open);
    const box = open[0] && (d => {
        const part = s => d.querySelector(s);
        const icon = part('.box-icon');
        return {
            kind: d.dataset.kind, title: part('.box-title')?.textContent ?? null,
            text: part('.box-text')?.textContent ?? null,
            icon: !!icon && !icon.hidden && icon.getBoundingClientRect().width > 0,
            hasClose: !!part('.box-close'), hasOk: !!part('.box-ok'),
            okFocused: document.activeElement === part('.box-ok'),
        };
    })(open[0]);
    const active = document.activeElement;
    return {
        ready: document.body.hasAttribute('data-ready'),
        pending: document.body.dataset.pending,
        line: $('meslabel')?.textContent ?? null,
        labelHeight: $('meslabel')?.getBoundingClientRect().height ?? null,
        buttons: ['Button1', 'Button2', 'Button3'].map(shown),
        colours,
        description: canvas?.getAttribute('aria-label') ?? null,
        boxes: open.length,
        box: box || null,
        focus: active && active !== document.body ? (active.id || active.className || active.tagName) : null,
        form: !!$('Form12'),
        closed: !!$('closed') && !$('closed').hidden && getComputedStyle($('closed')).display !== 'none',
    };
}

// Runs in the page: waits for `kind`, polling, and says what it saw last if it times out.
async function waitFor(kind, timeout) {
    const idle = () => !!document.body && document.body.hasAttribute('data-ready') && document.body.dataset.pending === '0' &&
        !document.querySelector('dialog[open]');
    const tests = {
        ready: () => !!document.body && document.body.hasAttribute('data-ready'),
        // The page's own mark, set once main has run and with it the window's setup; not
        // Emscripten's Module.calledRun, which is true on 3.1.6 and 1 on 3.1.69.
        started: () => !!document.body && document.body.hasAttribute('data-ready') && document.body.hasAttribute('data-started'),
        // A new document: the old one was marked before it went.
        reloaded: () => !window.__beforeReload && !!document.body && document.body.hasAttribute('data-ready'),
        idle,
        box: () => !!document.querySelector('dialog[open]'),
        settled: () => idle() || !!document.querySelector('dialog[open]'),
        closed: () => !document.getElementById('Form12') && !!document.getElementById('closed'),
        // A press has been handled: the handler ended, opened a box or closed the window.
        done: () => tests.settled() || tests.closed(),
    };
    const start = performance.now();
    while (!tests[kind]()) {
        if (performance.now() - start > timeout)
            return `timed out after ${timeout} ms waiting for ${kind}: pending=${document.body?.dataset.pending}, ` +
                `ready=${document.body?.hasAttribute('data-ready')}, dialogs=${document.querySelectorAll('dialog[open]').length}`;
        await new Promise(resolve => setTimeout(resolve, 10));
    }
    return null;
}

export const BUTTON = { talk: 1, touch: 2, call: 3 };

// Each picture's description as first seen in this run, by picture number: the same picture
// must always say the same, and two pictures never the same.
const DESCRIPTIONS = new Map();

export function checkDescription(seen, where = '') {
    if (!(seen.picture >= 1))
        return;
    const said = seen.description;
    assert.ok(typeof said === 'string' && said.trim() !== '', `picture ${seen.picture} has no description${where}`);
    const before = DESCRIPTIONS.get(seen.picture);
    if (before === undefined) {
        for (const [other, text] of DESCRIPTIONS)
            assert.notEqual(said, text, `pictures ${other} and ${seen.picture} have the same description${where}`);
        DESCRIPTIONS.set(seen.picture, said);
    } else {
        assert.equal(said, before, `picture ${seen.picture}'s description changed${where}`);
    }
}

export class Game {
    constructor(t, page, site) {
        this.t = t;
        this.page = page;
        this.site = site;
    }

    // Ready takes clicks; started has the module's window made too (its captions set).
    async load({ started = true } = {}) {
        await this.page.goto(this.site.url);
        await this.wait(started ? 'started' : 'ready');
        return this;
    }

    async wait(kind, timeout = ROOM) {
        const deadline = Date.now() + timeout;
        for (;;) {
            let failure;
            try {
                failure = await this.page.evaluate(waitFor, kind, Math.max(0, deadline - Date.now()));
            } catch (error) {
                // A document that goes away under the script: ask the next one.
                if (Date.now() > deadline || !/context|navigat|destroyed|detached|unload|document|null/i.test(error.message))
                    throw error;
                await new Promise(resolve => setTimeout(resolve, 100));
                continue;
            }
            if (failure)
                throw new Error(failure);
            return;
        }
    }

    async state() {
        const seen = await this.page.evaluate(snapshot);
        // A canvas with nothing drawn is see-through: the white client area shows.
        seen.colours = seen.colours?.map(c => (c[3] === 0 ? [255, 255, 255] : c.slice(0, 3)));
        const numbers = seen.colours?.map(pictureNumber);
        seen.picture = numbers && numbers.every(n => n === numbers[0]) ? numbers[0] : null;
        return seen;
    }

    // Clicks button n (1 to 3) with the engine's own pointer, then waits until the handler
    // ends or opens a box.
    async click(n, { wait = 'settled' } = {}) {
        await this.page.click(`#Button${n}`);
        if (wait)
            await this.wait(wait);
        return this.state();
    }

    // Clicks as fast as the engine takes them, so that most land while handlers still run.
    async clickTimes(n, times) {
        await this.page.clickTimes(`#Button${n}`, times);
        await this.wait('settled');
        return this.state();
    }

    // One at a time, each after the last one ended.
    async press(n, times) {
        for (let i = 0; i < times; ++i) {
            await this.page.click(`#Button${n}`);
            await this.wait('idle');
        }
        return this.state();
    }

    async menu(n) {
        await this.page.click(`#N${n}`);
        await this.wait('settled');
        return this.state();
    }

    // Presses each [key, modifiers] in turn, then waits until the page has seen every one of
    // them and whatever they started has settled: the barrier before checking that keys did
    // nothing. A page that went away meanwhile (a reload) never sees them, and times out.
    async keysHandled(presses, timeout = ROOM) {
        await this.page.evaluate(() => {
            window.__keysSeen = [];
            addEventListener('keydown', event => window.__keysSeen.push(event.code), true);
        });
        for (const [key, modifiers = []] of presses)
            await this.page.press(key, modifiers);
        const wanted = presses.map(([key]) => key);
        const failure = await this.page.evaluate(async (wanted, timeout) => {
            const start = performance.now();
            const seen = () => (window.__keysSeen || []).filter(code => wanted.includes(code));
            while (seen().length < wanted.length) {
                if (performance.now() - start > timeout)
                    return `the page saw ${JSON.stringify(seen())} of ${JSON.stringify(wanted)}`;
                await new Promise(resolve => setTimeout(resolve, 10));
            }
            // Two frames: whatever a key set going is under way.
            await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            return null;
        }, wanted, timeout);
        if (failure)
            throw new Error(failure);
        if (await this.page.evaluate(() => !!document.getElementById('Form12')))
            await this.wait('settled');
        return this.state();
    }

    async key(key, modifiers = []) {
        await this.page.press(key, modifiers);
        await this.wait('settled');
        return this.state();
    }

    // Waits for the box and checks it; gives what was seen.
    async box(expected = {}) {
        await this.wait('box');
        const seen = await this.state();
        for (const [field, value] of Object.entries(expected))
            assert.deepEqual(seen.box[field], value, `the box's ${field}`);
        return seen;
    }

    async closeBox(how = 'ok') {
        if (how === 'ok')
            await this.page.click('dialog[open] .box-ok');
        else if (how === 'close')
            await this.page.click('dialog[open] .box-close');
        else
            await this.page.press(how);
        await this.wait('settled');
        return this.state();
    }

    // A notice with this text, closed by OK.
    async notice(text) {
        const seen = await this.box({ kind: 'notice', text });
        await this.closeBox();
        return seen;
    }

    // The buttons' captions (null for hidden), the line (a string, a list of possible lines,
    // or a function) and the picture number (or a list of possible ones).
    expect(seen, { buttons, line, picture, boxes = 0 }, what = '') {
        const where = what ? ` ${what}` : '';
        if (buttons !== undefined)
            assert.deepEqual(seen.buttons, buttons, `the buttons${where}`);
        if (line !== undefined) {
            const ok = typeof line === 'function' ? line(seen.line)
                : Array.isArray(line) || line instanceof Set ? [...line].includes(seen.line) : seen.line === line;
            assert.ok(ok, `the line${where} is ${JSON.stringify(seen.line)}, expected ${typeof line === 'function' ? line : JSON.stringify([...[line].flat()])}`);
        }
        if (picture !== undefined) {
            const ok = Array.isArray(picture) ? picture.includes(seen.picture) : seen.picture === picture;
            assert.ok(ok, `the picture${where} is ${seen.picture} (colours ${JSON.stringify(seen.colours)}), expected ${JSON.stringify(picture)}`);
            // Only while every picture file is the test picture of its number.
            if (this.site.responders.size === 0)
                checkDescription(seen, where);
        }
        if (boxes !== null)
            assert.equal(seen.boxes, boxes, `open boxes${where}${seen.box ? `: ${JSON.stringify(seen.box)}` : ''}`);
        return seen;
    }

    async expectNow(expected, what) {
        return this.expect(await this.state(), expected, what);
    }
}
