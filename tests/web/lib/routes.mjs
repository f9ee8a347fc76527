// The browser's driver for the table of routes (tests/data/routes.tsv): each row in a fresh
// page, its steps given through the engine's own pointer, then what shows checked.
import assert from 'node:assert/strict';
import { pictureNumber } from './bitmaps.mjs';
import { respond } from './server.mjs';
import { expectBoxPlaced } from '../scenarios/common.mjs';
import { LAYOUT, ROUTES, STORY, named } from './story.mjs';

// A missing file, as the test server gives it.
const MISSING = () => respond.status(404);
const MISSING_REASON = '404 Not Found';

// The steps of a route with every from:NAME replaced by that row's steps.
export function expand(name, seen = []) {
    const row = ROUTES.get(name);
    if (!row)
        throw new Error(`routes.tsv has no row ${name}${seen.length ? `, named by ${seen.at(-1)}` : ''}`);
    if (seen.includes(name))
        throw new Error(`routes.tsv goes round in a circle: ${[...seen, name].join(' → ')}`);
    return row.route.flatMap(step => (step.startsWith('from:') ? expand(step.slice(5), [...seen, name]) : [step]));
}

const pictures = list => list.split(',').map(Number);

// Records each change of the picture's left edge with the colour the canvas holds then.
function watchMoves() {
    const image = document.getElementById('Image1');
    const watch = window.__routeMoves = [];
    let last = image.style.left;
    new MutationObserver(() => {
        if (image.style.left === last)
            return;
        last = image.style.left;
        const d = image.getContext('2d').getImageData(image.width >> 1, image.height >> 1, 1, 1).data;
        watch.push({ left: parseFloat(last), rgb: d[3] === 0 ? [255, 255, 255] : [d[0], d[1], d[2]] });
    }).observe(image, { attributes: true, attributeFilter: ['style'] });
}

export class RouteDriver {
    constructor(game) {
        this.game = game;
        this.before = null;
        this.fetchedBefore = 0;
        this.inputs = 0;
    }

    async start() {
        await this.game.page.evaluate(watchMoves);
    }

    // Every step that gives input first notes what showed, for ~ and the checks of `also`.
    async input(give) {
        this.before = await this.game.state();
        this.fetchedBefore = this.game.site.pictureRequests().length;
        await this.game.page.evaluate(() => { window.__routeMoves.length = 0; });
        ++this.inputs;
        await give();
    }

    async press(n, times = 1) {
        if (times === 1)
            return this.input(async () => {
                await this.game.page.click(`#Button${n}`);
                await this.game.wait('done');
            });
        return this.input(() => this.game.page.clickTimes(`#Button${n}`, times));
    }

    // Every input so far has been handled, and none of it opened a box.
    async barrier() {
        await this.game.wait('settled');
        const seen = await this.game.state();
        assert.equal(seen.boxes, 0, `a box opened before the barrier: ${JSON.stringify(seen.box)}`);
        assert.equal(seen.pending, '0', 'input still waits at the barrier');
    }

    async menu(item) {
        return this.input(async () => {
            await this.game.page.click(`#N${item}`);
            await this.game.wait('done');
        });
    }

    async ok() {
        const seen = await this.game.state();
        assert.ok(seen.box, 'no box is open to close with OK');
        return this.input(async () => {
            await this.game.page.click('dialog[open] .box-ok');
            await this.game.wait('done');
        });
    }

    async step(step) {
        let m;
        if ((m = step.match(/^([123])(?:x(\d+))?$/)))
            return this.press(Number(m[1]), m[2] ? Number(m[2]) : 1);
        if (step === 'barrier')
            return this.barrier();
        if (step === 'quit')
            return this.menu(1);
        if (step === 'credits')
            return this.menu(2);
        if (step === 'ok')
            return this.ok();
        if ((m = step.match(/^missing:([\d,]+)$/)))
            return this.game.site.set(pictures(m[1]), MISSING());
        if ((m = step.match(/^mend:([\d,]+)$/)))
            return this.game.site.mend(pictures(m[1]));
        throw new Error(`routes.tsv: no such step ${JSON.stringify(step)}`);
    }

    // What a row expects, in the terms of Game.expect and the box.
    expected(row) {
        const before = this.before;
        const line = row.line === '*' ? undefined
            : row.line.split('|').flatMap(name => (name === '~' ? [before.line] : named(name)));
        const buttons = row.buttons === '*' ? undefined
            : row.buttons.split(' ').map(name => (name === '-' ? null : named(name)[0]));
        const picture = row.picture === '*' ? undefined
            : row.picture.split('|').map(p => (p === 'none' ? 0 : p === '~' ? before.picture : Number(p)));
        return { line, buttons, picture };
    }

    checkBox(row, seen) {
        const [kind, what] = row.box.split(':');
        const where = `in ${row.name}`;
        if (kind === '-')
            return assert.equal(seen.boxes, 0, `open boxes ${where}: ${JSON.stringify(seen.box)}`);
        if (kind === 'closed') {
            assert.equal(seen.form, false, `the window left the page ${where}`);
            return assert.equal(seen.closed, true, `the closed page shows ${where}`);
        }
        assert.equal(seen.boxes, 1, `open boxes ${where}`);
        if (kind === 'notice')
            return assert.deepEqual(pick(seen.box, 'kind', 'title', 'text', 'icon'),
                                    { kind: 'notice', title: STORY.appTitle, text: named(what)[0], icon: false }, `the notice ${where}`);
        if (kind === 'credits')
            return assert.deepEqual(pick(seen.box, 'kind', 'title', 'text', 'icon'),
                                    { kind: 'information', title: STORY.creditsTitle, text: STORY.creditsShown, icon: true },
                                    `the credits ${where}`);
        if (kind === 'error') {
            assert.deepEqual(pick(seen.box, 'kind', 'title', 'icon'), { kind: 'error', title: STORY.appTitle, icon: true },
                             `the error box ${where}: ${JSON.stringify(seen.box)}`);
            const said = pictures(what.replaceAll('|', ',')).map(n => `Cannot show the picture "${this.game.site.pictureUrl(n)}": ${MISSING_REASON}.`);
            return assert.ok(said.includes(seen.box.text), `the error ${where} says ${JSON.stringify(seen.box.text)}, expected one of ${JSON.stringify(said)}`);
        }
        throw new Error(`routes.tsv: no such box ${JSON.stringify(row.box)} in ${row.name}`);
    }

    async checkAlso(row, check) {
        const [name, value] = check.split(':');
        const where = `the last step of ${row.name}`;
        const moves = () => this.game.page.evaluate(() => window.__routeMoves.slice());
        if (name === 'still')
            return assert.deepEqual(await moves(), [], `${where} moved the picture`);
        if (name === 'shaken') {
            const seen = await moves();
            assert.deepEqual(seen.map(m => m.left), LAYOUT.shake, `${where}: the picture's left edges`);
            assert.deepEqual(seen.map(m => pictureNumber(m.rgb)), LAYOUT.shake.map(() => Number(value)), `${where}: the picture that shook`);
            return;
        }
        if (name === 'nofetch')
            return assert.deepEqual(this.game.site.pictureRequests().slice(this.fetchedBefore), [], `${where} read pictures`);
        if (name === 'counts')
            return 'counts';
        if (name === '3closes') {
            await this.game.page.click('#Button3');
            await this.game.wait('closed');
            return;
        }
        throw new Error(`routes.tsv: no such check ${JSON.stringify(check)} in ${row.name}`);
    }

    // Does the steps, in this page, after whatever it did before.
    async follow(steps) {
        if (!this.watching) {
            await this.start();
            this.watching = true;
        }
        for (const step of steps)
            await this.step(step);
    }

    // Checks what shows against the row; gives the names of the checks that can't be made here.
    async check(row) {
        if (!this.inputs)
            this.before = await this.game.state();
        const seen = await this.game.state();
        if (row.box !== 'closed')
            this.game.expect(seen, { ...this.expected(row), boxes: null }, `in ${row.name}`);
        this.checkBox(row, seen);
        if (seen.box) {
            assert.equal(seen.box.okFocused, true, `OK has the focus in ${row.name}'s box`);
            await expectBoxPlaced(this.game, `${row.name}'s box`);
        }
        const skipped = [];
        // 3closes last: the others look at the window it closes.
        for (const check of [...row.also].sort((a, b) => (a === '3closes') - (b === '3closes'))) {
            if (await this.checkAlso(row, check) === 'counts')
                skipped.push(check);
        }
        return skipped;
    }
}

// A row's parent is the row its route starts from; its own steps are the rest.
function family() {
    const children = new Map();
    for (const row of ROUTES.values()) {
        const [first] = row.route;
        const parent = first?.startsWith('from:') ? first.slice(5) : null;
        const own = parent ? row.route.slice(1) : row.route;
        if (!children.has(parent))
            children.set(parent, []);
        children.get(parent).push({ row, own });
    }
    return children;
}

const ends = row => row.box === 'closed' || row.also.includes('3closes');

// Runs every row, or only those that `only` matches by name, each in a page of its own. With
// every row, a row goes on in the page of the row it starts from where it can, so that each
// page follows one path through the table; a row after another that failed or ended the game
// starts a page of its own. Gives the failures, one a row, and the checks that the pages
// couldn't make.
export async function runRoutes(open, only = null) {
    if (only)
        return runEach(open, [...ROUTES.values()].filter(row => only.test(row.name)));
    const children = family();
    const failures = [];
    const skipped = new Set();
    const walk = async (parent, driver) => {
        for (const [i, { row, own }] of (children.get(parent) ?? []).entries()) {
            let here = i === 0 ? driver : null;
            try {
                if (here) {
                    await here.follow(own);
                } else {
                    here = new RouteDriver(await open(row.name));
                    await here.follow(expand(row.name));
                }
                for (const check of await here.check(row))
                    skipped.add(check.split(':')[0]);
            } catch (error) {
                failures.push(`${row.name}: ${error.message}`);
                here = null;
            }
            await walk(row.name, here && !ends(row) ? here : null);
            if (here && here !== driver)
                await here.game.page.close();
        }
    };
    await walk(null, null);
    return { failures, skipped, rows: ROUTES.size };
}

async function runEach(open, rows) {
    const failures = [];
    const skipped = new Set();
    for (const row of rows) {
        try {
            const driver = new RouteDriver(await open(row.name));
            await driver.follow(expand(row.name));
            for (const check of await driver.check(row))
                skipped.add(check.split(':')[0]);
            await driver.game.page.close();
        } catch (error) {
            failures.push(`${row.name}: ${error.message}`);
        }
    }
    return { failures, skipped, rows: rows.length };
}

function pick(object, ...keys) {
    return Object.fromEntries(keys.map(key => [key, object?.[key]]));
}
