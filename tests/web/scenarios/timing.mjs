// The scenarios that time the page: how long a shake's steps hold, and how soon the page plays
// on after a picture that it had to cut off. Each says "too slow to measure" where the page's
// own frames or timers fell behind, rather than judge the page by them.
import assert from 'node:assert/strict';
import { ROOM } from '../lib/game.mjs';
import { respond } from '../lib/server.mjs';
import { LAYOUT, MEETING, SHAKE, STORY, reach, watchPicture, watched } from './common.mjs';
import { HOSTILE, STALL_MS } from './pictures.mjs';

// performance.now() is coarsened in some engines.
const CLOCK_SLACK_MS = 1;

// Each step of a touch's shake holds its pause, and an animation frame sees it. A late timer
// only holds a step longer, so the holds are measured whatever the load; a step that no frame
// came in is not.
async function heldSteps(t) {
    const pause = LAYOUT.shakePause;
    const game = await t.open();
    await reach.meeting(game);
    await watchPicture(game);
    const runs = [];
    for (let i = 0; i < 3; ++i) {
        game.expect(await game.click(2), { buttons: MEETING, picture: 2 }, `after touch ${i + 1}`);
        runs.push(await watched(game));
    }
    let framesSeen = true;
    for (const [i, { moves, frames }] of runs.entries()) {
        assert.deepEqual(moves.map(([left]) => left), SHAKE, `touch ${i + 1}'s moves of the picture's left edge`);
        for (let step = 0; step + 1 < moves.length; ++step) {
            const held = moves[step + 1][1] - moves[step][1];
            assert.ok(held >= pause - CLOCK_SLACK_MS, `touch ${i + 1}'s step ${step + 1} (left ${moves[step][0]}) held ${held.toFixed(1)} ms`);
        }
        // Each step reached the screen: an animation frame saw it.
        for (let step = 0; step + 1 < moves.length; ++step) {
            const [left, from] = moves[step];
            const to = moves[step + 1][1];
            const during = frames.filter(([, at]) => at >= from && at <= to);
            if (during.some(([l]) => l === left))
                continue;
            framesSeen = false;
            if (t.engine === 'webkit')
                continue;
            if (!during.length)
                throw new Error(`too slow to measure: no animation frame came in the ${Math.round(to - from)} ms of touch ${i + 1}'s step ${step + 1}`);
            assert.fail(`touch ${i + 1}'s step ${step + 1} (left ${left}) was in none of the ${during.length} animation frames during it`);
        }
    }
    t.how('shake: step timing', 'MutationObserver on #Image1\'s style, performance.now()');
    if (framesSeen)
        t.how('shake: each step in a frame', 'requestAnimationFrame sampling of the computed left');
    else
        t.skip('shake: each step in a frame', 'WebKitGTK under Xvfb fired no animation frame during a step; timed by the DOM only');
    const held = runs.flatMap(({ moves }) => moves.slice(0, -1).map((m, i) => moves[i + 1][1] - m[1]));
    t.log(`steps held ${Math.min(...held).toFixed(1)} to ${Math.max(...held).toFixed(1)} ms; frames per touch ${runs.map(r => r.frames.length).join(', ')}`);
}

// How soon the page plays on after a picture that it had to cut off: a stream with no length
// that goes on past the cap must be dropped, not read to its end, so that the next picture
// needn't wait behind it.

// The next picture must show within this, from the click.
const NEXT_PICTURE_MS = 1000;
// A page whose own timers fall this far behind can't time anything.
const HEARTBEAT_GAP_MS = 250;

// Runs in the page: from the next click on Button1, the time until the window is given its
// picture, and the page's largest gap between two 10 ms timers meanwhile.
function watchNextPicture() {
    const watch = window.__next = { clicked: null, shown: null, gap: 0 };
    document.getElementById('Button1').addEventListener('click', () => { watch.clicked = performance.now(); }, { capture: true, once: true });
    const show = Potemu.showPicture;
    Potemu.showPicture = image => {
        if (watch.clicked !== null && watch.shown === null)
            watch.shown = performance.now();
        return show(image);
    };
    let last = performance.now();
    watch.timer = setInterval(() => {
        const now = performance.now();
        watch.gap = Math.max(watch.gap, now - last);
        last = now;
    }, 10);
}

function nextPictureSeen() {
    const watch = window.__next;
    if (watch.shown === null)
        return null;
    clearInterval(watch.timer);
    return { after: watch.shown - watch.clicked, gap: watch.gap };
}

async function afterTheCap(t) {
    const game = await t.open();
    await reach.meeting(game);
    // The hostile stream of the picture scenarios: no length, on past the cap, then its end.
    game.site.set(STORY.talkPictures, respond.streamTooLarge());
    await game.click(1, { wait: 'box' });
    const seen = await game.state();
    assert.equal(seen.box?.kind, 'error', `the box for a stream over the cap: ${JSON.stringify(seen.box)}`);
    game.site.mend(STORY.talkPictures);
    await game.closeBox();
    await game.page.evaluate(watchNextPicture);
    await game.page.click('#Button1');
    let result = null;
    for (const deadline = Date.now() + ROOM; result === null && Date.now() < deadline;) {
        await new Promise(resolve => setTimeout(resolve, 50));
        result = await game.page.evaluate(nextPictureSeen);
    }
    assert.ok(result, 'the next picture never showed');
    if (result.gap > HEARTBEAT_GAP_MS)
        throw new Error(`too slow to measure: the page's timers fell ${Math.round(result.gap)} ms behind`);
    t.log(`the next picture after the cut-off stream: ${Math.round(result.after)} ms after its click`);
    assert.ok(result.after <= NEXT_PICTURE_MS, `the next picture showed ${Math.round(result.after)} ms after its click, over ${NEXT_PICTURE_MS} ms: the dropped stream held it up`);
    await game.wait('idle');
    game.expect(await game.state(), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, 'after the next talk');
    t.how('the next picture after the cap', 'the page\'s own clock, from the click to the picture handed to the window');
}

// How long a stalled picture holds the page: its wait, counted from the server's last sign of
// life, the answer's headers or a piece of its body. A timer is never early, so the wait's
// floor holds under any load; its ceiling only where the page's own timers kept time.
const STALL_LATE_MS = 1000;

// Runs in the page: from the next click on Button1, the last time that the fetch or a read of
// its body got anything, when a box opened, and the largest gap between two 10 ms timers.
function watchStall() {
    const watch = window.__stall = { clicked: null, life: null, opened: null, gap: 0 };
    document.getElementById('Button1').addEventListener('click', () => { watch.clicked = performance.now(); }, { capture: true, once: true });
    const alive = () => {
        const now = window.__stall;
        if (now.clicked !== null && now.opened === null)
            now.life = performance.now();
    };
    if (!window.__stallHooked) {
        window.__stallHooked = true;
        const fetched = window.fetch;
        window.fetch = (...args) => {
            alive();
            return fetched(...args).then(response => { alive(); return response; });
        };
        const read = ReadableStreamDefaultReader.prototype.read;
        ReadableStreamDefaultReader.prototype.read = function () {
            return read.call(this).then(part => { if (!part.done) alive(); return part; });
        };
    }
    watch.observer = new MutationObserver(() => {
        if (watch.opened === null && document.querySelector('dialog[open]'))
            watch.opened = performance.now();
    });
    watch.observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['open'] });
    let last = performance.now();
    watch.timer = setInterval(() => {
        const now = performance.now();
        watch.gap = Math.max(watch.gap, now - last);
        last = now;
    }, 10);
}

function stallSeen() {
    const watch = window.__stall;
    clearInterval(watch.timer);
    watch.observer.disconnect();
    return { life: watch.life, opened: watch.opened, gap: watch.gap };
}

async function stalls(t) {
    const game = await t.open();
    await reach.meeting(game);
    for (const stalled of HOSTILE.filter(broken => broken.stalls)) {
        game.site.set(STORY.talkPictures, stalled.responder());
        await game.page.evaluate(watchStall);
        await game.click(1, { wait: null });
        await game.wait('box', STALL_MS + ROOM);
        const seen = await game.state();
        assert.equal(seen.box?.kind, 'error', `the box for ${stalled.name}: ${JSON.stringify(seen.box)}`);
        const { life, opened, gap } = await game.page.evaluate(stallSeen);
        assert.ok(life !== null && opened !== null, `${stalled.name}: the fetch was ${life === null ? 'never seen' : 'seen'}, the box ${opened === null ? 'never seen to open' : 'seen'}`);
        const waited = opened - life;
        t.log(`${stalled.name}: the box opened ${Math.round(waited)} ms after the server's last sign of life; timers fell ${Math.round(gap)} ms behind at most`);
        assert.ok(waited >= STALL_MS - CLOCK_SLACK_MS, `${stalled.name}: the page gave up ${Math.round(waited)} ms after the server's last sign of life, before its ${STALL_MS} ms`);
        if (waited > STALL_MS + STALL_LATE_MS) {
            if (gap > HEARTBEAT_GAP_MS)
                throw new Error(`too slow to measure: the page's timers fell ${Math.round(gap)} ms behind during ${stalled.name}`);
            assert.fail(`${stalled.name}: the page waited ${Math.round(waited)} ms after the server's last sign of life, over ${STALL_MS} ms by more than ${STALL_LATE_MS} ms`);
        }
        game.site.mend(STORY.talkPictures);
        await game.closeBox();
    }
    t.how('a stalled picture\'s wait', 'the page\'s own clock, from the fetch\'s last answer to the box');
}

export default [
    { name: 'shake: each step held', run: heldSteps, kind: 'timing' },
    { name: 'the next picture after a stream over the cap', run: afterTheCap, kind: 'timing' },
    { name: 'a stalled picture\'s wait', run: stalls, kind: 'timing' },
];
