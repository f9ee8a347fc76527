// The boxes: each way of closing, the page inert behind them, and the handler waiting.
import assert from 'node:assert/strict';
import { CALL, STORY, expectCentred } from './common.mjs';

// How each way closes the credits box.
const CLOSINGS = [
    { how: 'ok', by: 'a click on OK' },
    { how: 'close', by: 'a click on the title bar\'s close button' },
    { how: 'Escape', by: 'Escape' },
    { how: 'Enter', by: 'Enter on the focused OK', key: 'enter' },
    { how: 'Space', by: 'Space on the focused OK', key: 'space' },
];

async function closings(t) {
    const game = await t.open();
    for (const { how, by, key } of CLOSINGS) {
        const open = await game.menu(2);
        assert.equal(open.box?.kind, 'information', `the credits box before closing by ${by}`);
        assert.equal(open.box.okFocused, true, 'OK has the focus');
        await game.closeBox(how);
        const after = await game.state();
        assert.equal(after.boxes, 0, `the box closes by ${by}`);
        assert.equal(await game.page.evaluate(() => document.querySelectorAll('dialog').length), 0, 'the closed box left the DOM');
        assert.equal(after.pending, '0');
        assert.equal(after.focus, 'Button3', `the focus after closing by ${by}`);
        t.how(`closing a box by ${how}`, key ? 'engine keyboard' : how === 'Escape' ? 'engine keyboard' : 'engine pointer');
    }
}

async function inert(t) {
    const game = await t.open();
    await game.menu(2);
    const centred = await expectCentred(game, 'the credits');
    // Under a modal box the buttons take no pointer and no focus.
    const probe = await game.page.evaluate(() => {
        const button = document.getElementById('Button3').getBoundingClientRect();
        const x = button.left + button.width / 2, y = button.top + button.height / 2;
        const hit = document.elementFromPoint(x, y);
        return { x, y, hit: hit && (hit.id || hit.tagName), inDialog: !!hit?.closest('dialog') };
    });
    assert.notEqual(probe.hit, 'Button3', 'the call button is hit through the open box');
    await game.page.clickAt(probe.x, probe.y);
    // Tab may leave the document for the browser's own controls, never for the page's.
    for (let i = 0; i < 4; ++i) {
        await game.page.press('Tab');
        const focus = await game.page.evaluate(() => {
            const active = document.activeElement;
            return !active || active === document.body || active.closest('dialog[open]') ? null : active.id || active.tagName;
        });
        assert.equal(focus, null, `Tab ${i + 1} took the focus out of the open box`);
    }
    const still = await game.keysHandled([['KeyY', ['Alt']], ['KeyZ', ['Alt']]]);
    assert.equal(still.boxes, 1, 'one box open, no second one');
    await game.closeBox('ok');
    // The click under the box and the access keys reached nothing: the game still waits.
    const after = await game.state();
    game.expect(after, { buttons: [null, null, CALL], line: STORY.startLine, picture: 0 }, 'after the box that was clicked through');
    assert.equal(after.form, true, 'Alt+Y under the box closed the game');
    t.log(`the credits box is ${centred.width}×${centred.height} px, off centre by (${centred.dx.toFixed(2)}, ${centred.dy.toFixed(2)})`);
    t.how('page inert under a box', 'engine pointer at the covered button, Tab and access keys, elementFromPoint');
}

export default [
    { name: 'boxes: each way of closing', run: closings },
    { name: 'boxes: the page is inert while one is open', run: inert },
];
