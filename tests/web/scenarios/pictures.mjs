// Hostile pictures over HTTP: each ends in the error box with the handler stopped and the
// picture kept, and the page plays on. A failure in each branch is a row of routes.tsv.
import assert from 'node:assert/strict';
import { PICTURE_COLOURS, WHITE, paintedBitmap, pictureNumber } from '../lib/bitmaps.mjs';
import { ROOM } from '../lib/game.mjs';
import { MiB, respond } from '../lib/server.mjs';
import { MEETING, STORY, canvasPixels, expectBoxPlaced, reach } from './common.mjs';

// How long the page waits on a server that sends nothing. How close it keeps to this is timed
// in timing.mjs; here a stall need only end in its box.
export const STALL_MS = 10000;

// What a talk's picture gets, and the reason the box must give. Where the network itself
// fails, a page that the site's worker controls shows the worker's copy instead (offline.mjs).
export const HOSTILE = [
    { name: '404', responder: () => respond.status(404), reason: '404 Not Found' },
    { name: '500', responder: () => respond.status(500), reason: '500 Internal Server Error' },
    { name: 'an HTML page as .bmp', responder: () => respond.html(), reason: /^not a bitmap/ },
    { name: 'a truncated file', responder: () => respond.truncated(2), reason: 'pixel rows cut short' },
    { name: 'a header that lies about its size', responder: () => respond.lyingHeader(2), reason: 'pixel rows cut short' },
    { name: 'over the cap by Content-Length', responder: () => respond.declaredTooLarge(), reason: 'file too large' },
    { name: 'over the cap in a chunked stream', responder: () => respond.streamTooLarge(), reason: 'file too large' },
    { name: 'stalled before its headers', responder: () => respond.stallBeforeHeaders(), reason: 'timed out', stalls: true },
    { name: 'a dropped connection', responder: () => respond.reset(), reason: /\S/, networkFails: true },
    { name: 'stalled in its body', responder: () => respond.stallInBody(2), reason: 'timed out', stalls: true },
];

// Clicks, expects one error box for the picture fetched last, closes it.
export async function expectError(game, button, { reason, stalls } = {}, what = '') {
    const fetched = game.site.pictureRequests().length;
    await game.page.click(`#Button${button}`);
    await game.wait('box', stalls ? STALL_MS + ROOM : ROOM);
    const seen = await game.state();
    const requests = game.site.pictureRequests().slice(fetched);
    assert.ok(requests.length >= 1, `no picture was fetched ${what}`);
    const url = game.site.pictureUrl(requests.at(-1));
    assert.equal(seen.box.kind, 'error', `the box ${what}: ${JSON.stringify(seen.box)}`);
    assert.equal(seen.box.title, 'proj_potemu', 'the error box\'s title');
    assert.equal(seen.box.icon, true, 'the error box\'s icon');
    const prefix = `Cannot show the picture "${url}": `;
    assert.ok(seen.box.text.startsWith(prefix) && seen.box.text.endsWith('.'), `the error ${what} says ${JSON.stringify(seen.box.text)}, expected ${prefix}…`);
    const said = seen.box.text.slice(prefix.length, -1);
    if (reason instanceof RegExp)
        assert.match(said, reason, `the reason ${what}`);
    else if (reason)
        assert.equal(said, reason, `the reason ${what}`);
    await expectBoxPlaced(game, `the error box ${what}`);
    return { open: seen, closed: await game.closeBox() };
}

async function hostile(t) {
    const game = await t.open();
    let before = await reach.meeting(game);
    for (const broken of HOSTILE) {
        game.site.set(STORY.talkPictures, broken.responder());
        const { open, closed } = await expectError(game, 1, broken, `for ${broken.name}`);
        game.expect(open, { buttons: MEETING, line: before.line, picture: before.picture, boxes: 1 }, `while the error for ${broken.name} is open`);
        // The talk stopped at its picture: no line, and the picture kept.
        game.expect(closed, { buttons: MEETING, line: before.line, picture: before.picture }, `after ${broken.name}`);
        game.site.mend(STORY.talkPictures);
        // And plays on.
        before = game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, `the talk after ${broken.name}`);
        t.how(`hostile picture: ${broken.name}`, 'test server');
    }
    // An empty body is an empty picture.
    game.site.set(STORY.talkPictures, respond.empty());
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: 0 }, 'after an empty picture');
    game.site.mend(STORY.talkPictures);
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, 'after the empty picture');
    // A file of exactly the cap is no failure: 4096×2730 pixels, padded to 32 MiB.
    const atCap = Buffer.alloc(32 * MiB);
    paintedBitmap(4096, 2730, () => PICTURE_COLOURS[4]).copy(atCap);
    game.site.set(STORY.talkPictures, respond.bytes(atCap));
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: 4 }, 'after a picture of exactly 32 MiB');
    game.site.mend(STORY.talkPictures);
}

// A picture shows at its natural size from the top-left, clipped to the area, white elsewhere.
async function placement(t) {
    const game = await t.open();
    await reach.meeting(game);
    const inside = PICTURE_COLOURS[3], outside = PICTURE_COLOURS[5];
    const corners = [[0, 0], [209, 0], [0, 179], [209, 179], [105, 90]];
    game.site.set(STORY.talkPictures, respond.bytes(paintedBitmap(400, 300, (x, y) => (x < 210 && y < 180 ? inside : outside))));
    await game.click(1);
    const big = await game.page.evaluate(canvasPixels, corners);
    assert.deepEqual(big.map(pictureNumber), [3, 3, 3, 3, 3], `a 400×300 picture's top-left 210×180 fills the area: ${JSON.stringify(big)}`);
    assert.deepEqual(await game.page.evaluate(() => [document.getElementById('Image1').width, document.getElementById('Image1').height]),
                     [210, 180], 'the canvas holds only what shows');
    game.site.set(STORY.talkPictures, respond.bytes(paintedBitmap(100, 80, () => inside)));
    await game.click(1);
    const small = await game.page.evaluate(canvasPixels, [[0, 0], [99, 79], [100, 0], [0, 80], [209, 179]]);
    assert.deepEqual(small.map(pictureNumber), [3, 3, 0, 0, 0], `a 100×80 picture at the top-left, white elsewhere: ${JSON.stringify(small)}`);
    game.site.mend(STORY.talkPictures);
    void WHITE;
}

// The page's strings for the module are its own allocations: where there is no memory for
// one, the failure still ends in the error box, naming the file as the story does, untitled.
async function noMemory(t) {
    const game = await t.open();
    await reach.meeting(game);
    game.site.set(STORY.talkPictures, respond.reset());
    // Only the page's own strings: the runtime's C++ exceptions come from the same allocator.
    await game.page.evaluate(() => {
        const malloc = window.__malloc = _malloc;
        _malloc = size => (/potemuNewString/.test(new Error().stack) ? 0 : malloc(size));
    });
    await game.page.click('#Button1');
    const { box } = await game.box({ kind: 'error', title: '' });
    assert.match(box.text, /^Cannot show the picture "files\/potemu\d\d\.bmp": not enough memory to show it\.$/, `the error says ${JSON.stringify(box.text)}`);
    await game.page.evaluate(() => { _malloc = window.__malloc; });
    await game.closeBox();
    // With memory again, the browser's own words and the full URL.
    await expectError(game, 1, { reason: /\S/ }, 'with memory again');
    game.site.mend(STORY.talkPictures);
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, 'the talk after');
    t.how('no memory for the page\'s strings', 'the runtime\'s _malloc replaced in the page, a dropped connection');
}

export default [
    { name: 'picture placement', run: placement },
    { name: 'hostile pictures over HTTP', run: hostile, timeout: 240000 },
    { name: 'failures: no memory for the page\'s strings', run: noMemory },
];
