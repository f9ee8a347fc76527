// A phone in Chromium's mobile emulation, and what a screen reader gets from Chromium's
// accessibility tree.
import assert from 'node:assert/strict';
import { PICTURE_COLOURS, paintedBitmap, pictureNumber } from '../lib/bitmaps.mjs';
import { respond } from '../lib/server.mjs';
import { CALL, LAYOUT, MEETING, STORY, TALK, TOUCH, canvasRow, measure, near, reach, sameRect } from './common.mjs';

const RATIO = 3;

async function phone(t) {
    for (const width of [360, 240]) {
        const game = await t.open({ mobile: { width, height: 640, ratio: RATIO }, name: `phone-${width}` });
        const m = await game.page.evaluate(measure);
        assert.equal(m.ratio, RATIO, 'devicePixelRatio');
        near(m.viewport.width, width, 'the layout viewport\'s width (width=device-width)');
        assert.ok(m.form.left >= -0.5 && m.form.right <= width + 0.5 && m.form.top >= -0.5,
                  `the window at ${width} px reaches from ${m.form.left} to ${m.form.right}`);
        const scale = m.client.width / LAYOUT.client.width;
        if (width >= 360) {
            assert.equal(m.transform, 'none', `the window is scaled at ${width} px`);
            near(scale, 1, 'the scale at 360 px', 0.002);
        } else {
            assert.notEqual(m.transform, 'none', `the window isn't scaled at ${width} px`);
            assert.ok(scale < 1, `the scale at ${width} px is ${scale}`);
        }
        near(m.client.height / LAYOUT.client.height, scale, 'the scale keeps the layout\'s shape', 0.01);
        sameRect(m.Button3, LAYOUT.Button3, `Button3 at ${width} px`, scale, 1);
        assert.deepEqual(m.backing, { width: Math.round(210 * RATIO * scale), height: Math.round(180 * RATIO * scale) },
                         `the canvas's backing store at ${width} px, scale ${scale.toFixed(4)}`);
        const action = await game.page.evaluate(() => {
            for (let e = document.getElementById('Button2'); e; e = e.parentElement) {
                if (getComputedStyle(e).touchAction === 'manipulation')
                    return true;
            }
            return getComputedStyle(document.documentElement).touchAction;
        });
        assert.equal(action, true, 'touch-action: manipulation above the buttons');
        // Played by taps.
        await game.page.tap('#Button3');
        await game.wait('settled');
        game.expect(await game.state(), { buttons: MEETING, line: STORY.calls, picture: 1 }, `after tapping the call at ${width} px`);
        await game.page.tap('#Button2');
        await game.wait('settled');
        game.expect(await game.state(), { buttons: MEETING, picture: 2 }, `after tapping さわる at ${width} px`);
        await game.page.tap('#Button1');
        await game.wait('settled');
        game.expect(await game.state(), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, `after tapping おはなしする at ${width} px`);
        await t.screenshot(game, `phone-${width}`);
        // Crisp: one-pixel columns of two colours stay those two colours, never a blend.
        game.site.set(STORY.talkPictures, respond.bytes(paintedBitmap(210, 180, x => PICTURE_COLOURS[x % 2 ? 3 : 1])));
        await game.page.tap('#Button1');
        await game.wait('settled');
        const row = await game.page.evaluate(canvasRow, 90);
        const blends = row.filter(c => ![1, 3].includes(pictureNumber(c)));
        assert.deepEqual([...new Set(row.map(pictureNumber))].filter(n => n === 1 || n === 3).sort(), [1, 3], 'the striped picture shows');
        assert.deepEqual(blends.slice(0, 5), [], `${blends.length} of ${row.length} pixels of a row are blends: the picture is smoothed at ${width} px`);
        t.log(`at ${width} px: scale ${scale.toFixed(4)}, canvas ${m.backing.width}×${m.backing.height}`);
    }
    t.how('phone', 'puppeteer mobile emulation (touch, ratio 3), taps by the touchscreen');
}

function axNodes(tree) {
    return tree.nodes.filter(n => !n.ignored).map(n => ({
        role: n.role?.value, name: n.name?.value ?? '',
        live: n.properties?.find(p => p.name === 'live')?.value?.value,
    }));
}

async function screenReader(t) {
    const game = await t.open();
    const cdp = await game.page.cdp();
    const read = async () => axNodes(await cdp.send('Accessibility.getFullAXTree'));
    let nodes = await read();
    const named = role => nodes.filter(n => n.role === role).map(n => n.name);
    assert.deepEqual(named('button').filter(name => name !== ''), [CALL], 'the buttons at start');
    assert.deepEqual(named('menuitem'), [`${STORY.n1}(Y)`, `${STORY.n2}(Z)`], 'the menu items');
    assert.equal(named('menubar').length, 1, 'one menu bar');
    assert.deepEqual(named('image'), [], 'no picture before one shows');
    const label = nodes.find(n => n.live === 'polite');
    assert.ok(label, 'a polite live region');
    assert.ok(nodes.some(n => n.name === STORY.startLine), 'the label\'s start line is read');
    await reach.meeting(game);
    nodes = await read();
    assert.deepEqual(named('button'), [TALK, TOUCH], 'the buttons after the call');
    const { description } = await game.state();
    assert.ok(description, 'picture 01 has a description');
    assert.deepEqual(named('image'), [description], 'the picture\'s description is read');
    const line = (await game.state()).line;
    assert.ok(nodes.some(n => n.name === line), `the label's line ${line} is read`);
    t.how('screen readers', 'CDP Accessibility.getFullAXTree');
}

export default [
    { name: 'phone', run: phone, engines: ['chromium'], why: 'mobile emulation with touch is Chromium\'s (CDP)' },
    { name: 'screen reader', run: screenReader, engines: ['chromium'], why: 'the accessibility tree is read over CDP' },
];
