// What the scenarios share: the captions, the ways to reach each state, and page probes.
import assert from 'node:assert/strict';
import { LAYOUT, STORY } from '../lib/story.mjs';

export { LAYOUT, STORY };
export const TALK = STORY.talk;
export const TOUCH = STORY.touch;
export const BOIL = STORY.boil;
export const EAT = STORY.eat;
export const ALARM = STORY.alarmCaption;
export const FALLEN = STORY.fallen;
export const CALL = STORY.call;
export const EATEN_FAREWELL = STORY.eatenFarewell;
export const MEETING = [TALK, TOUCH, null];

// The ways to reach each state, from a page at its start; each builds on the one before.
export const reach = {
    async meeting(game) {
        return game.expect(await game.click(3), { buttons: MEETING, line: STORY.calls, picture: 1 }, 'after the call');
    },
    async alarm(game) {
        await reach.meeting(game);
        await game.clickTimes(2, 29);
        await game.click(2);
        await game.notice(STORY.alarmNotice);
        return game.expectNow({ buttons: [null, null, ALARM], line: STORY.alarmLine, picture: 4 }, 'in the alarm');
    },
    async aftermath(game) {
        await reach.alarm(game);
        return game.expect(await game.click(3), { buttons: [null, null, FALLEN], line: STORY.dots, picture: 5 }, 'in the aftermath');
    },
    async silent(game) {
        await reach.aftermath(game);
        return game.expect(await game.click(3), { buttons: MEETING, line: STORY.dots, picture: 6 }, 'silent');
    },
    async boilOffered(game) {
        await reach.meeting(game);
        await game.clickTimes(1, 20);
        return game.expectNow({ buttons: [TALK, BOIL, null], line: STORY.talkLines, picture: STORY.talkPictures }, 'offered to boil');
    },
    async boiling(game) {
        await reach.boilOffered(game);
        return game.expect(await game.click(2), { buttons: [TALK, BOIL, null], line: STORY.dots, picture: 7 }, 'boiling');
    },
    async cooked(game) {
        await reach.boiling(game);
        await game.clickTimes(2, 19);
        await game.click(2);
        await game.notice(STORY.cookedNotice);
        return game.expectNow({ buttons: [TALK, EAT, null], line: STORY.stirring, picture: 8 }, 'cooked');
    },
    async eaten(game) {
        await reach.cooked(game);
        await game.click(2);
        await game.notice(STORY.eatenNotice);
        return game.expectNow({ buttons: [null, null, null], line: STORY.blank, picture: 10 }, 'eaten');
    },
};

// Rectangles relative to #client, and what else the layout checks need.
export function measure() {
    const $ = id => document.getElementById(id);
    const client = $('client').getBoundingClientRect();
    const rect = id => {
        const e = $(id);
        if (!e)
            return null;
        const r = e.getBoundingClientRect();
        return { left: r.left - client.left, top: r.top - client.top, width: r.width, height: r.height };
    };
    const form = $('Form12').getBoundingClientRect();
    const canvas = $('Image1');
    const style = getComputedStyle($('Form12'));
    return {
        client: { left: client.left, top: client.top, width: client.width, height: client.height },
        form: { left: form.left, top: form.top, right: form.right, bottom: form.bottom, width: form.width },
        menubar: $('MainMenu1').getBoundingClientRect().toJSON(),
        Image1: rect('Image1'), meslabel: rect('meslabel'),
        Button1: rect('Button1'), Button2: rect('Button2'), Button3: rect('Button3'),
        backing: { width: canvas.width, height: canvas.height },
        transform: style.transform,
        viewport: { width: innerWidth, height: innerHeight },
        ratio: devicePixelRatio,
        title: document.title,
        buttonFont: getComputedStyle($('Button3')).fontSize,
        buttonFamily: getComputedStyle($('Button3')).fontFamily,
        labelWeight: getComputedStyle($('meslabel')).fontWeight,
        labelWrap: getComputedStyle($('meslabel')).whiteSpace,
        menu: ['N1', 'N2'].map(id => ({ text: $(id).textContent, underlined: $(id).querySelector('u')?.textContent ?? null,
                                        role: $(id).getAttribute('role'), tabIndex: $(id).tabIndex })),
        menubarRole: $('MainMenu1').getAttribute('role'),
    };
}

export function near(actual, expected, what, tolerance = 0.5) {
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what} is ${actual}, expected ${expected} ± ${tolerance}`);
}

export function sameRect(actual, expected, what, scale = 1, tolerance = 0.5) {
    assert.ok(actual, `${what} is missing`);
    for (const side of ['left', 'top', 'width', 'height'])
        near(actual[side], expected[side] * scale, `${what}'s ${side}`, tolerance);
}

// The open box's centre against the viewport's.
export async function boxCentring(game) {
    return game.page.evaluate(() => {
        const box = document.querySelector('dialog[open]').getBoundingClientRect();
        return { dx: box.left + box.width / 2 - innerWidth / 2, dy: box.top + box.height / 2 - innerHeight / 2,
                 width: box.width, height: box.height };
    });
}

export async function expectCentred(game, what) {
    const c = await boxCentring(game);
    assert.ok(Math.abs(c.dx) <= 1 && Math.abs(c.dy) <= 1,
              `${what} is off the viewport's centre by (${c.dx.toFixed(2)}, ${c.dy.toFixed(2)}) px`);
    return c;
}

// An open box at the viewport's centre, its text no wider than half the viewport.
export async function expectBoxPlaced(game, what) {
    await expectCentred(game, what);
    const wrap = await game.page.evaluate(() => ({
        width: document.querySelector('dialog[open] .box-text').getBoundingClientRect().width, half: innerWidth / 2 }));
    assert.ok(wrap.width <= wrap.half + 1, `${what}'s text is ${wrap.width} px wide, over half the viewport (${wrap.half})`);
}

// Records every change of the picture's left edge, every animation frame's view of it, the
// largest queue seen and when each click on さわる came, from now on.
export async function watchPicture(game) {
    await game.page.evaluate(() => {
        const image = document.getElementById('Image1');
        const watch = window.__watch = { moves: [], frames: [], maxPending: 0, clicks: [] };
        document.addEventListener('click', event => {
            if (event.target.closest?.('#Button2'))
                watch.clicks.push(performance.now());
        }, true);
        let last = image.style.left;
        new MutationObserver(() => {
            if (image.style.left !== last) {
                last = image.style.left;
                watch.moves.push([parseFloat(last), performance.now()]);
            }
        }).observe(image, { attributes: true, attributeFilter: ['style'] });
        new MutationObserver(() => {
            watch.maxPending = Math.max(watch.maxPending, Number(document.body.dataset.pending));
        }).observe(document.body, { attributes: true, attributeFilter: ['data-pending'] });
        const frame = now => {
            watch.frames.push([parseFloat(getComputedStyle(image).left), now]);
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    });
}

export async function watched(game) {
    return game.page.evaluate(() => {
        const w = window.__watch;
        const result = { moves: w.moves, frames: w.frames, maxPending: w.maxPending, clicks: w.clicks };
        w.moves = [];
        w.frames = [];
        w.maxPending = 0;
        w.clicks = [];
        return result;
    });
}

// The lefts of one touch's shake; the last is home again.
export const SHAKE = LAYOUT.shake;

// The canvas's colours at points given in the picture's own pixels (0..209, 0..179); a
// pixel with nothing drawn shows the white behind it.
export function canvasPixels(points) {
    const canvas = document.getElementById('Image1');
    const context = canvas.getContext('2d');
    const sx = canvas.width / 210, sy = canvas.height / 180;
    return points.map(([x, y]) => {
        const d = context.getImageData(Math.floor((x + 0.5) * sx), Math.floor((y + 0.5) * sy), 1, 1).data;
        return d[3] === 0 ? [255, 255, 255] : [d[0], d[1], d[2]];
    });
}

// Every pixel of one row of the backing store.
export function canvasRow(y) {
    const canvas = document.getElementById('Image1');
    const row = Math.floor((y + 0.5) * canvas.height / 180);
    const d = canvas.getContext('2d').getImageData(0, row, canvas.width, 1).data;
    const colours = [];
    for (let i = 0; i < d.length; i += 4)
        colours.push(d[i + 3] === 0 ? [255, 255, 255] : [d[i], d[i + 1], d[i + 2]]);
    return colours;
}
