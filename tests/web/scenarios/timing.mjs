// How soon the page plays on after a picture that it had to cut off: a stream with no length
// that goes on past the cap must be dropped, not read to its end, so that the next picture
// needn't wait behind it.
import assert from 'node:assert/strict';
import { respond } from '../lib/server.mjs';
import { MEETING, STORY, reach } from './common.mjs';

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
    for (const deadline = Date.now() + 15000; result === null && Date.now() < deadline;) {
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

export default [
    { name: 'the next picture after a stream over the cap', run: afterTheCap, kind: 'timing' },
];
