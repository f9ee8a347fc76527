// The shake, touches queued during shakes, the keyboard and the access keys.
import assert from 'node:assert/strict';
import { ALARM, CALL, MEETING, SHAKE, STORY, TALK, TOUCH, reach, watchPicture, watched } from './common.mjs';

function shakes(moves) {
    return moves.map(([left]) => left);
}

// The steps of three touches in order; how long each holds is timing.mjs's.
async function shake(t) {
    const game = await t.open();
    await reach.meeting(game);
    await watchPicture(game);
    for (let i = 0; i < 3; ++i) {
        game.expect(await game.click(2), { buttons: MEETING, picture: 2 }, `after touch ${i + 1}`);
        assert.deepEqual(shakes((await watched(game)).moves), SHAKE, `touch ${i + 1}'s moves of the picture's left edge`);
    }
    t.how('shake: the steps in order', 'MutationObserver on #Image1\'s style');
}

async function queuedTouches(t) {
    const game = await t.open();
    await reach.meeting(game);
    await watchPicture(game);
    const started = Date.now();
    await game.page.clickTimes('#Button2', 20);
    const sent = Date.now() - started;
    await game.wait('settled');
    game.expect(await game.state(), { buttons: MEETING, picture: 2 }, 'after 20 quick touches');
    const first = await watched(game);
    // Twenty whole shakes one after another, none cut into by the next.
    assert.deepEqual(shakes(first.moves), Array(20).fill(SHAKE).flat(), 'the 20 touches\' shakes');
    // Queued, not just run in turn: a click that came before an earlier touch's last step
    // found that touch unfinished, so two were pending at once. A loaded machine may send the
    // clicks slower than the shakes run, and then this run shows no queue at all.
    const early = first.clicks.slice(1).filter((at, i) => at < first.moves[SHAKE.length * (i + 1) - 1][1]).length;
    if (!early)
        throw new Error(`too slow to measure: the 20 clicks took ${sent} ms, and none came while an earlier touch shook`);
    assert.ok(first.maxPending >= 2, `${early} clicks came while an earlier touch shook, yet only ${first.maxPending} touch was ever pending`);
    t.log(`20 clicks sent in ${sent} ms, ${early} of them during an earlier shake, up to ${first.maxPending} queued`);
    // All twenty counted: nine more are short of the alarm, the tenth brings it.
    await game.clickTimes(2, 9);
    game.expect(await game.state(), { buttons: MEETING, picture: 2 }, 'after 29 touches');
    // The 31st lands while the 30th shakes, on a button that the alarm then hides.
    await game.page.clickTimes('#Button2', 2);
    await game.box({ kind: 'notice', text: STORY.alarmNotice });
    const after = await game.closeBox();
    game.expect(after, { buttons: [null, null, ALARM], line: STORY.alarmLine, picture: 4 }, 'the alarm');
    // The barrier: the page's queue is empty, so the click on the hidden button was taken.
    await game.wait('idle');
    assert.equal((await game.state()).pending, '0', 'input still queued after the alarm');
    const rest = await watched(game);
    const touches = shakes(rest.moves).filter(left => left === 16).length;
    assert.equal(touches, 10, 'touches after the first twenty: 9, the alarm\'s, and no shake for the click on the hidden button');
    t.how('queued touches', `engine pointer, ${t.engine === 'webkit' ? 'one WebDriver actions request' : 'back-to-back mouse clicks'}; counted by the shakes`);
}

// A menu choice queued behind touches runs after them, and Tab moves at once meanwhile.
async function queuedMenuAndTab(t) {
    const game = await t.open();
    await reach.meeting(game);
    await watchPicture(game);
    await game.page.clickTimes('#Button2', 5);
    await game.page.press('Tab');
    const during = await game.page.evaluate(() => ({ focus: document.activeElement?.id, pending: Number(document.body.dataset.pending) }));
    if (during.pending >= 1) {
        assert.equal(during.focus, 'Button1', 'Tab during the touches moved the focus at once');
        t.how('Tab during a handler', `engine keyboard, with ${during.pending} touches pending`);
    } else {
        t.skip('Tab during a handler', 'the engine delivered Tab only after the five touches had run');
    }
    await game.page.click('#N2');
    await game.wait('box');
    const { moves } = await watched(game);
    assert.deepEqual(shakes(moves), Array(5).fill(SHAKE).flat(), 'the touches ran before the queued menu choice');
    assert.equal((await game.state()).box?.title, STORY.creditsTitle, 'the queued ちょさくけん opened the credits');
    await game.closeBox();
    t.how('a queued menu choice', 'engine pointer');
}

// Tab, Shift+Tab, Enter and Space among the visible buttons.
async function keyboard(t) {
    const game = await t.open();
    let seen = await game.state();
    assert.equal(seen.focus, 'Button3', 'the focus at start');
    seen = await game.key('Tab');
    assert.equal(seen.focus, 'Button3', 'Tab with one button shown wraps to it');
    seen = await game.key('Tab', ['Shift']);
    assert.equal(seen.focus, 'Button3', 'Shift+Tab with one button shown wraps to it');

    seen = game.expect(await game.key('Enter'), { buttons: MEETING, line: STORY.calls, picture: 1 }, 'after Enter on the call button');
    t.how('Enter presses the focused button', 'engine keyboard');
    // The call hid the focused button: no button holds the focus until Tab.
    assert.ok(!['Button1', 'Button2', 'Button3'].includes(seen.focus), `the focus is on ${seen.focus} after its button was hidden`);
    t.how('parked focus after HideButton', 'document.activeElement');
    const order = [];
    for (const modifiers of [[], [], [], ['Shift'], ['Shift'], ['Shift']])
        order.push((await game.key('Tab', modifiers)).focus);
    assert.deepEqual(order, ['Button1', 'Button2', 'Button1', 'Button2', 'Button1', 'Button2'], 'Tab and Shift+Tab order');
    t.how('Tab order and wrap', 'engine keyboard, document.activeElement');

    // Focus is on Button2: Space touches.
    await watchPicture(game);
    const touched = game.expect(await game.key('Space'), { buttons: MEETING, picture: 2 }, 'after Space on さわる');
    assert.deepEqual(shakes((await watched(game)).moves), SHAKE, 'Space on さわる shook the picture');
    assert.equal(touched.focus, 'Button2', 'the pressed button keeps the focus');
    t.how('Space presses the focused button', 'engine keyboard');
    await game.key('Tab', ['Shift']);
    const talked = game.expect(await game.key('Enter'), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, 'after Enter on おはなしする');
    assert.equal(talked.focus, 'Button1');

    // The menu bar is reached by F10, not by Tab.
    seen = await game.key('F10');
    assert.equal(seen.focus, 'N1', 'F10 focuses やめる');
    assert.equal((await game.key('ArrowRight')).focus, 'N2', 'ArrowRight moves to ちょさくけん');
    assert.equal((await game.key('ArrowLeft')).focus, 'N1', 'ArrowLeft moves back');
    assert.equal((await game.key('ArrowRight')).focus, 'N2');
    const open = await game.key('Enter');
    assert.equal(open.box?.kind, 'information', 'Enter on ちょさくけん opens the credits');
    await game.closeBox('Escape');
    await game.key('F10');
    seen = await game.key('Escape');
    assert.ok(['Button1', 'Button2', 'client', null].includes(seen.focus) && seen.focus !== 'N1' && seen.focus !== 'N2',
              `Escape leaves the menu bar (focus on ${seen.focus})`);
    t.how('menu bar keys (F10, arrows, Escape)', 'engine keyboard');
}

// A held Enter on a button is one press: its auto-repeats press nothing, as on the desktop.
async function heldEnter(t) {
    const game = await t.open();
    await reach.meeting(game);
    await game.key('Tab');
    assert.equal((await game.key('Tab')).focus, 'Button2', 'the focus on さわる');
    await watchPicture(game);
    await game.page.evaluate(() => {
        window.__enterRepeats = [];
        document.addEventListener('keydown', event => event.key === 'Enter' && window.__enterRepeats.push(event.repeat), true);
    });
    const cdp = await game.page.cdp();
    const enter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
    for (let i = 0; i < 10; ++i)
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', autoRepeat: i > 0, text: '\r', unmodifiedText: '\r', ...enter });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...enter });
    await game.wait('settled');
    assert.deepEqual(await game.page.evaluate(() => window.__enterRepeats), [false, ...Array(9).fill(true)],
                     'the page saw one keydown and nine repeats');
    game.expect(await game.state(), { buttons: MEETING, picture: 2 }, 'after the held Enter');
    assert.deepEqual(shakes((await watched(game)).moves), SHAKE, 'the held Enter\'s shakes');
    // Counted once too: 28 more touches are short of the alarm, the 29th brings it.
    game.expect(await game.clickTimes(2, 28), { buttons: MEETING, picture: 2 }, 'after 28 more touches');
    await game.click(2);
    await game.notice(STORY.alarmNotice);
    t.how('a held Enter', 'CDP Input.dispatchKeyEvent with autoRepeat; counted by the shakes and the alarm');
}

// Alt+Y and Alt+Z under a Japanese browser language, and nothing under English.
async function accessKeysJapanese(t) {
    const game = await t.open({ lang: 'ja' });
    const language = await game.page.evaluate(() => navigator.languages[0]);
    assert.match(language, /^ja/, 'the browser\'s first language');
    await reach.meeting(game);
    const open = await game.key('KeyZ', ['Alt']);
    assert.equal(open.box?.title, STORY.creditsTitle, 'Alt+Z opens the credits');
    await game.closeBox();
    game.expect(await game.key('KeyY', ['Alt']), { buttons: [null, null, STORY.bye], line: STORY.bye }, 'after Alt+Y');
    t.how('access keys, Japanese', `engine keyboard, navigator.languages[0] = ${language}`);
}

async function accessKeysEnglish(t) {
    const game = await t.open({ lang: 'en' });
    const language = await game.page.evaluate(() => navigator.languages[0]);
    assert.match(language, /^en/, 'the browser\'s first language');
    const captions = await game.page.evaluate(() => ['N1', 'N2'].map(id => [document.getElementById(id).textContent, !!document.getElementById(id).querySelector('u')]));
    assert.deepEqual(captions, [[STORY.n1, false], [STORY.n2, false]], 'bare captions under English');
    await reach.meeting(game);
    for (const key of ['KeyZ', 'KeyY'])
        game.expect(await game.keysHandled([[key, ['Alt']]]), { buttons: MEETING, line: STORY.calls, picture: 1 }, `after Alt+${key.slice(3)} under English`);
    // The menu itself still works.
    assert.equal((await game.menu(2)).box?.title, STORY.creditsTitle);
    t.how('access keys, English', `engine keyboard, navigator.languages[0] = ${language}`);
}

export default [
    { name: 'shake', run: shake },
    { name: 'queued touches', run: queuedTouches },
    { name: 'queued menu choice, Tab at once', run: queuedMenuAndTab },
    { name: 'keyboard', run: keyboard },
    { name: 'a held Enter presses once', run: heldEnter, engines: ['chromium'],
      why: 'only Chromium\'s DevTools protocol sends a key\'s auto-repeats; WebDriver\'s key actions have none' },
    { name: 'access keys under Japanese', run: accessKeysJapanese },
    { name: 'no access keys under English', run: accessKeysEnglish },
];
