// The start, the call, both paths of the story state by state, the farewells, the closed
// state and the credits.
import assert from 'node:assert/strict';
import { respond } from '../lib/server.mjs';
import { ROOM, checkDescription } from '../lib/game.mjs';
import { runRoutes } from '../lib/routes.mjs';
import {
    ALARM, BOIL, CALL, EAT, FALLEN, LAYOUT, MEETING, STORY, TALK, TOUCH,
    expectCentred, measure, near, reach, sameRect,
} from './common.mjs';

async function layoutAndStart(t) {
    const game = await t.open();
    const m = await game.page.evaluate(measure);
    assert.equal(m.title, STORY.title, 'the document title');
    near(m.client.width, LAYOUT.client.width, 'the client area\'s width');
    near(m.client.height, LAYOUT.client.height, 'the client area\'s height');
    sameRect(m.Image1, LAYOUT.Image1, 'Image1');
    sameRect(m.Button3, LAYOUT.Button3, 'Button3');
    near(m.meslabel.left, LAYOUT.labelLeft, 'the label\'s left');
    near(m.meslabel.top, LAYOUT.labelTop, 'the label\'s top');
    assert.ok(m.meslabel.width > 0 && m.meslabel.width <= LAYOUT.client.width - LAYOUT.labelLeft + 0.5,
              `the label is ${m.meslabel.width} px wide`);
    assert.ok(m.menubar.bottom <= m.client.top + 0.5, 'the menu bar sits above the client area');
    assert.equal(m.menubarRole, 'menubar');
    near(m.form.left + m.form.width / 2, m.viewport.width / 2, 'the window\'s centre', 1);
    assert.equal(m.transform, 'none', 'the window is not scaled on a wide screen');
    assert.deepEqual(m.backing, { width: LAYOUT.Image1.width, height: LAYOUT.Image1.height }, 'the canvas\'s backing store at ratio 1');
    assert.equal(m.buttonFont, `${LAYOUT.fontPixels}px`, 'the buttons\' font size');
    assert.match(m.buttonFamily, /^"?Tahoma"?,/, 'the buttons\' fonts start with Tahoma');
    assert.ok(Number(m.labelWeight) >= 700, `the label's weight is ${m.labelWeight}`);
    assert.deepEqual(m.menu.map(item => [item.role, item.tabIndex]), [['menuitem', -1], ['menuitem', -1]], 'the menu items');
    assert.deepEqual(m.menu.map(item => item.text), [`${STORY.n1}(${STORY.n1Key})`, `${STORY.n2}(${STORY.n2Key})`], 'the menu captions under Japanese');
    assert.deepEqual(m.menu.map(item => item.underlined), [STORY.n1Key, STORY.n2Key], 'the underlined access keys');
    const seen = game.expect(await game.state(), { buttons: [null, null, CALL], line: STORY.startLine, picture: 0 }, 'at start');
    assert.equal(seen.focus, 'Button3', 'the call button has the focus at start');
    assert.equal(seen.description, null, 'the picture has no description before one shows');
    t.how('layout', 'getBoundingClientRect and computed style');
    await t.screenshot(game, 'start');
}

// A click before the module has loaded waits for it, and runs.
async function callBeforeLoad(t) {
    // The wasm is held until the click has been seen queued, however slow the machine.
    let send;
    const held = new Promise(resolve => { send = resolve; });
    const fallback = setTimeout(send, ROOM);
    const game = await t.open({ delays: { 'proj_potemu.wasm': held }, load: { started: false } });
    const early = await game.page.evaluate(() => document.body.hasAttribute('data-started'));
    await game.page.click('#Button3');
    const waiting = await game.state();
    send();
    clearTimeout(fallback);
    assert.equal(early, false, 'the module was up before the click: nothing to show');
    assert.equal(waiting.pending, '1', 'the early click is queued');
    await game.wait('started');
    await game.wait('idle');
    game.expect(await game.state(), { buttons: MEETING, line: STORY.calls, picture: 1 }, 'after the early call ran');
    t.how('a click before the module loaded', 'engine pointer, the test server holding back the wasm until the click was queued');
}

async function theCall(t) {
    const game = await t.open();
    const seen = await reach.meeting(game);
    checkDescription(seen, ' after the call');
    assert.ok(!['Button1', 'Button2', 'Button3'].includes(seen.focus), `the focus is on ${seen.focus} after the call`);
    const m = await game.page.evaluate(measure);
    sameRect(m.Button1, LAYOUT.Button1, 'Button1');
    sameRect(m.Button2, LAYOUT.Button2, 'Button2');
    assert.deepEqual(game.site.pictureRequests(), [1], 'the pictures fetched');
    await t.screenshot(game, 'call');
}

async function talkPath(t) {
    const game = await t.open();
    await reach.meeting(game);
    let talked = 0;
    const oneLine = (await game.state()).labelHeight;
    for (let i = 1; i <= 20; ++i) {
        const seen = game.expect(await game.click(1), {
            buttons: [TALK, i < 20 ? TOUCH : BOIL, null], line: STORY.talkLines, picture: STORY.talkPictures,
        }, `after talk ${i}`);
        near(seen.labelHeight, oneLine, `the label's height for ${seen.line}`);
        ++talked;
    }
    // Every talk fetched its picture anew.
    assert.equal(game.site.pictureRequests().length, 1 + talked, 'pictures fetched, none from a cache');
    game.expect(await game.click(2), { buttons: [TALK, BOIL, null], line: STORY.dots, picture: 7 }, 'after 煮る');
    game.expect(await game.click(1), { buttons: [TALK, BOIL, null], line: STORY.boilingLines, picture: 7 }, 'talking while boiling');
    for (let i = 1; i < 20; ++i)
        game.expect(await game.click(2), { buttons: [TALK, BOIL, null], line: STORY.stirring, picture: 7 }, `after stir ${i}`);
    await game.click(2);
    const open = await game.box({ kind: 'notice', text: STORY.cookedNotice, title: STORY.appTitle, icon: false });
    // The picture and the caption came before the notice; the state changes after it.
    game.expect(open, { buttons: [TALK, EAT, null], line: STORY.stirring, picture: 8, boxes: 1 }, `while ${STORY.cookedNotice} is open`);
    assert.equal(open.pending, '1', 'the handler is suspended while its box is open');
    await t.screenshot(game, 'notice');
    await expectCentred(game, 'the notice');
    game.expect(await game.closeBox(), { buttons: [TALK, EAT, null], line: STORY.stirring, picture: 8 }, 'cooked');

    game.expect(await game.click(1), { line: STORY.cooked }, 'talking when cooked');
    // The same line again changes nothing that a screen reader would announce.
    await game.page.evaluate(() => {
        window.__labelChanges = 0;
        new MutationObserver(() => ++window.__labelChanges).observe(document.getElementById('meslabel'),
            { childList: true, characterData: true, subtree: true, attributes: true });
    });
    await game.click(1);
    assert.equal(await game.page.evaluate(() => window.__labelChanges), 0, 'the label changed for the same line');

    await game.click(2);
    const eating = await game.box({ kind: 'notice', text: STORY.eatenNotice });
    game.expect(eating, { buttons: [TALK, EAT, null], line: STORY.blank, picture: 9, boxes: 1 }, `while ${STORY.eatenNotice} is open`);
    const eaten = game.expect(await game.closeBox(), { buttons: [null, null, null], line: STORY.blank, picture: 10 }, 'eaten');
    near(eaten.labelHeight, oneLine, 'the label\'s height for U+3000 alone');
    assert.ok(!['Button1', 'Button2', 'Button3'].includes(eaten.focus), `the focus is on ${eaten.focus} with no button shown`);
    await t.screenshot(game, 'eaten');
}

async function touchPath(t) {
    const game = await t.open();
    let line = (await reach.meeting(game)).line;
    for (let i = 1; i < 30; ++i) {
        const seen = game.expect(await game.click(2), {
            buttons: MEETING, line: [line, ...STORY.reactions], picture: 2,
        }, `after touch ${i}`);
        line = seen.line;
    }
    await game.click(2);
    const alarm = await game.box({ kind: 'notice', text: STORY.alarmNotice, title: STORY.appTitle });
    game.expect(alarm, { buttons: [null, null, ALARM], line: STORY.alarmLine, picture: 4, boxes: 1 }, `while ${STORY.alarmNotice} is open`);
    const after = game.expect(await game.closeBox(), { buttons: [null, null, ALARM], line: STORY.alarmLine, picture: 4 }, 'the alarm');
    assert.equal(after.focus, 'Button3', 'after the box the one shown button takes the focus');
    game.expect(await game.click(3), { buttons: [null, null, FALLEN], line: STORY.dots, picture: 5 }, 'after あっ…');
    const silent = game.expect(await game.click(3), { buttons: MEETING, line: STORY.dots, picture: 6 }, 'after ぽてむが…');
    const fetched = game.site.pictureRequests().length;
    // Silent: talking and touching show nothing new.
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.dots, picture: 6 }, 'talking when silent');
    game.expect(await game.click(2), { buttons: MEETING, line: STORY.dots, picture: 6 }, 'touching when silent');
    assert.equal(game.site.pictureRequests().length, fetched, 'no picture fetched when silent');
}

// Every row of the table of routes, one page after another: a page in the background gets
// its timers throttled. Every failing row is said, not only the first.
async function routes(t) {
    const only = process.env.POTEMU_ROUTES ? new RegExp(process.env.POTEMU_ROUTES) : null;
    const { failures, skipped, rows } = await runRoutes(name => t.open({ name }), only);
    for (const check of skipped)
        t.skip(`routes' ${check}`, 'the page shows no counters');
    assert.deepEqual(failures, [], `${failures.length} of ${rows} routes failed`);
    t.how('routes', `${rows} rows of routes.tsv, engine pointer`);
}

// The first twenty draws of a run, read off the story: the call's greeting and introduction,
// then nine talks' pictures and lines.
async function firstDraws(game) {
    const { line } = await reach.meeting(game);
    const call = STORY.calls.indexOf(line);
    const draws = [Math.floor(call / 3), call % 3];
    for (let i = 0; i < 9; ++i) {
        const seen = game.expect(await game.click(1), { line: STORY.talkLines, picture: STORY.talkPictures }, `after talk ${i + 1}`);
        draws.push(STORY.talkPictures.indexOf(seen.picture), STORY.talkLines.indexOf(seen.line));
    }
    return draws;
}

// Two runs, two pages of their own, draw differently: the source is seeded anew each time.
// Equal by chance once in 3^11 * 10^9 pairs of runs.
async function seededAnew(t) {
    const runs = [];
    for (const name of ['first run', 'second run'])
        runs.push(await firstDraws(await t.open({ name })));
    t.log(`first draws: ${runs.map(draws => draws.join(' ')).join(' / ')}`);
    assert.notDeepEqual(runs[0], runs[1], 'two runs drew the same first twenty numbers');
    t.how('seeded anew', 'the call\'s line and nine talks\' pictures and lines, in two fresh pages');
}

async function closedState(t) {
    const game = await t.open();
    await game.page.click('#N1');
    await game.wait('closed');
    const seen = await game.state();
    assert.equal(seen.form, false, 'the window left the page');
    assert.equal(seen.closed, true, 'the closed page shows');
    const fetched = game.site.requests.length;
    // Nothing runs any more: not the menu's keys, not its access keys.
    await game.page.evaluate(() => { window.__beforeReload = true; });
    const after = await game.keysHandled([['F10'], ['Escape'], ['ArrowRight'], ['KeyZ', ['Alt']], ['KeyY', ['Alt']]]);
    assert.equal(after.boxes, 0, 'no box opens once closed');
    assert.equal(after.closed, true, 'still closed');
    assert.equal(await game.page.evaluate(() => window.__beforeReload), true, 'the keys reloaded the page');
    assert.equal(game.site.requests.length, fetched, 'nothing fetched once closed');
    // Starting anew reloads the page.
    await game.page.click('#restart');
    await game.wait('reloaded');
    const again = game.expect(await game.state(), { buttons: [null, null, CALL], line: STORY.startLine, picture: 0 }, 'after the restart');
    assert.equal(again.form, true);
    await reach.meeting(game);
}

// A module that never came and one that broke off after it started both leave the page,
// each saying which it was, and a new game is offered either way.
const STOPS = [
    { how: 'the module fails to load', text: '読み込めませんでした', by: 'the test server answering 404 for the wasm',
      open: { files: { 'proj_potemu.wasm': respond.status(404) }, load: { started: false } } },
    { how: 'the runtime aborts after the start', text: '止まってしまいました', by: 'the runtime\'s abort()',
      stop: game => game.page.evaluate(() => {
          try {
              abort('stopped by the test');
          } catch {
              // abort() throws once it has told the page.
          }
      }) },
    { how: 'a failure leaves a handler unfinished', text: '止まってしまいました', by: 'a page function that throws during a touch',
      stop: async game => {
          await reach.meeting(game);
          await game.page.evaluate(() => { Potemu.movePicture = () => { throw new Error('stopped by the test'); }; });
          await game.page.click('#Button2');
      } },
];

async function stops(t) {
    for (const [i, { how, text, by, open = {}, stop }] of STOPS.entries()) {
        const game = await t.open({ name: `stop-${i}`, expectedErrors: [/proj_potemu stopped|Aborted\(|stopped by the test/], ...open });
        await stop?.(game);
        await game.wait('closed');
        const seen = await game.state();
        assert.equal(seen.form, false, `the window left the page when ${how}`);
        assert.equal(seen.closed, true, `the closed page shows when ${how}`);
        assert.equal(await game.page.evaluate(() => document.getElementById('closed-text').textContent), text, `the closed page's words when ${how}`);
        // Starting anew brings the game back once the site is whole again.
        game.site.files.clear();
        await game.page.evaluate(() => { window.__beforeReload = true; });
        await game.page.click('#restart');
        await game.wait('reloaded');
        await game.wait('started');
        await reach.meeting(game);
        t.how(`stopped: ${how}`, by);
    }
}

async function credits(t) {
    const game = await t.open();
    const open = await game.menu(2);
    assert.deepEqual(open.box, {
        kind: 'information', title: STORY.creditsTitle, text: STORY.creditsShown, icon: true, hasClose: true, hasOk: true, okFocused: true,
    }, 'the credits box');
    // The line break shows as a line: three lines, the middle one empty.
    const lines = await game.page.evaluate(() => {
        const text = document.querySelector('dialog[open] .box-text');
        const range = document.createRange();
        range.selectNodeContents(text);
        const tops = new Set([...range.getClientRects()].map(r => Math.round(r.top)));
        return { tops: tops.size, height: text.getBoundingClientRect().height,
                 lineHeight: parseFloat(getComputedStyle(text).lineHeight) || parseFloat(getComputedStyle(text).fontSize) * 1.2 };
    });
    assert.ok(lines.height >= 2.5 * lines.lineHeight, `the credits' text is ${lines.height} px high, lines of ${lines.lineHeight} px: its empty line is lost`);
    await t.screenshot(game, 'credits');
    await expectCentred(game, 'the credits');
    const after = await game.closeBox();
    assert.equal(after.focus, 'Button3', 'the button that held the focus keeps it after the box');
    game.expect(after, { buttons: [null, null, CALL], line: STORY.startLine }, 'after the credits');
}

export default [
    { name: 'layout and start', run: layoutAndStart },
    { name: 'the call', run: theCall },
    { name: 'a call clicked before the module loaded', run: callBeforeLoad },
    { name: 'talk path to the eaten ending', run: talkPath },
    { name: 'touch path to the silent end', run: touchPath },
    { name: 'the table of routes', run: routes, timeout: 600000 },
    { name: 'the random source is seeded anew each run', run: seededAnew },
    { name: 'closed state', run: closedState },
    { name: 'a module that never started and one that stopped', run: stops },
    { name: 'credits', run: credits },
];
