// The site's own service worker: it takes over after the first visit, the story plays with
// the server stopped, a rebuilt site shows at the first online reload with the old copy gone,
// and every answer of the server for a picture stands, but for a network that fails.
// Each scenario serves the site from a server of its own, so that it can stop it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pictureFile } from '../lib/bitmaps.mjs';
import { ROOM } from '../lib/game.mjs';
import { Skip } from '../lib/runner.mjs';
import { TestServer, respond } from '../lib/server.mjs';
import { CALL, MEETING, SHAKE, STORY, reach, watchPicture, watched } from './common.mjs';
import { HOSTILE, expectError } from './pictures.mjs';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
// What a copy must hold to play: the page, the engine and the ten pictures.
const KEPT = ['index.html', 'proj_potemu.js', 'proj_potemu.wasm',
              ...Array.from({ length: 10 }, (_, i) => `files/${pictureFile(i + 1)}`)];
// A worker's install and its old copy's removal wait on the browser's own tasks, which a
// loaded two-core machine stretches as it does every other wait.
const INSTALL_MS = ROOM;

// Runs in the page: the worker and the copies on this origin, each by which of the site's
// `files` it holds. A copy is read by matching into it, never by opening it: opening a copy
// the worker has just deleted makes it anew, empty, and it would stay.
async function workerState(files) {
    const worker = navigator.serviceWorker;
    const registration = worker ? await worker.getRegistration() : null;
    const copies = {};
    if (typeof caches !== 'undefined') {
        for (const name of await caches.keys()) {
            const held = await Promise.all(files.map(file => caches.match(file, { cacheName: name })));
            copies[name] = files.filter((file, i) => held[i]);
        }
    }
    return {
        supported: !!worker, controlled: !!worker?.controller,
        active: registration?.active?.state ?? null, installing: !!registration?.installing, copies,
        release: document.documentElement.dataset.release ?? null, engine: window.__release ?? null,
    };
}

// The files a copy of the site in `dir` may hold: all but the worker itself.
const siteFiles = dir => fs.readdirSync(dir, { recursive: true })
    .filter(file => file !== 'sw.js' && fs.statSync(path.join(dir, file)).isFile()).sort();

async function state(game) {
    return game.page.evaluate(workerState, siteFiles(game.site.server.siteDir));
}

// Waits until `test` holds for the worker's state; gives that state.
async function until(game, test, what, timeout = INSTALL_MS) {
    const deadline = Date.now() + timeout;
    let seen;
    for (;;) {
        seen = await state(game);
        if (test(seen))
            return seen;
        if (Date.now() > deadline)
            throw new Error(`${what} within ${timeout / 1000} s: ${JSON.stringify(seen)}`);
        await new Promise(resolve => setTimeout(resolve, 100));
    }
}

const holdsAll = files => KEPT.every(file => files.includes(file));
// One copy on the origin, the active worker's, with all that the game needs.
const installed = seen => seen.active === 'activated' && !seen.installing &&
    Object.keys(seen.copies).length === 1 && holdsAll(Object.values(seen.copies)[0]);

// A page on a server of the scenario's own, serving `dir`; the server goes with the scenario.
async function openOwn(t, { dir = t.server.siteDir, expectedErrors = [] } = {}) {
    const server = await new TestServer(dir, { instrument: t.engine === 'webkit' }).start();
    t.ownServers = [...(t.ownServers ?? []), server];
    const game = await t.open({ server, load: false, expectedErrors });
    return { server, game };
}

async function stopOwn(t) {
    for (const server of t.ownServers ?? [])
        await server.stop().catch(() => {});
}

// The first visit: the game starts, the worker keeps its copy, and from the next visit on
// controls the page. Where the engine's automation runs no worker, the scenario can't run.
async function firstVisit(t, game) {
    await game.load();
    const first = await state(game);
    if (!first.supported)
        throw new Skip(`${t.engine}'s automation gives the page no service workers`);
    assert.equal(first.controlled, false, 'a first visit is the network\'s alone');
    let copied;
    try {
        copied = await until(game, installed, 'the worker kept no whole copy');
    } catch (error) {
        if (t.engine !== 'chromium' && !(await state(game)).active)
            throw new Skip(`${t.engine}'s automation registers the worker but never runs it: ${error.message}`);
        throw error;
    }
    await game.load();
    const second = await state(game);
    assert.equal(second.controlled, true, 'the worker controls the second visit');
    return { name: Object.keys(copied.copies)[0], second };
}

// The call, a talk, a touch with its shake, and the credits.
async function playStory(game, where) {
    await reach.meeting(game);
    game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures }, `a talk ${where}`);
    await watchPicture(game);
    game.expect(await game.click(2), { buttons: MEETING, picture: 2 }, `a touch ${where}`);
    assert.deepEqual((await watched(game)).moves.map(([left]) => left), SHAKE, `the touch's shake ${where}`);
    const credits = await game.menu(2);
    assert.deepEqual([credits.box?.kind, credits.box?.text], ['information', STORY.creditsShown], `the credits ${where}`);
    await game.closeBox();
}

// The PNG's width and height, from its header.
function pngSize(file) {
    const data = fs.readFileSync(file);
    assert.equal(data.subarray(1, 4).toString('latin1'), 'PNG', `${file} is no PNG`);
    return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

// The manifest's icons are the sizes they say, and the page links a 180 px one for iOS.
function checkIcons(site) {
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    for (const field of ['id', 'scope', 'start_url'])
        assert.ok(typeof manifest[field] === 'string' && !/^[a-z]+:|^\//i.test(manifest[field]), `the manifest's ${field} is relative: ${manifest[field]}`);
    const pngs = manifest.icons.filter(icon => icon.type === 'image/png');
    for (const icon of pngs) {
        const [width, height] = pngSize(path.join(site, icon.src));
        assert.equal(icon.sizes, `${width}x${height}`, `${icon.src}'s sizes`);
    }
    const sizes = purpose => pngs.filter(icon => (icon.purpose ?? 'any').split(' ').includes(purpose)).map(icon => icon.sizes);
    for (const size of ['192x192', '512x512'])
        assert.ok(sizes('any').includes(size), `the manifest lists a ${size} icon: ${sizes('any')}`);
    assert.ok(sizes('maskable').length > 0, 'the manifest lists a maskable icon');
    const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    const touch = page.match(/<link rel="apple-touch-icon" href="([^"]+)"/);
    assert.ok(touch, 'the page links an apple-touch-icon');
    assert.deepEqual(pngSize(path.join(site, touch[1])), [180, 180], 'the apple-touch-icon\'s size');
}

async function offline(t) {
    try {
        const { server, game } = await openOwn(t);
        const { name } = await firstVisit(t, game);
        t.log(`the copy: ${name}`);
        const cdp = await game.page.cdp();
        if (cdp) {
            const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
            assert.deepEqual(installabilityErrors, [], 'Chromium finds the site installable');
            const { errors } = await cdp.send('Page.getAppManifest');
            assert.deepEqual(errors, [], 'the manifest\'s errors');
            t.how('installable', 'CDP Page.getInstallabilityErrors and Page.getAppManifest');
        } else {
            t.skip('installable', `${t.engine} has no installability check that the tests can ask`);
        }
        checkIcons(t.server.siteDir);

        await server.stop();
        await game.load();
        const seen = await state(game);
        assert.equal(seen.controlled, true, 'the worker controls the page without a server');
        game.expect(await game.state(), { buttons: [null, null, CALL], line: STORY.startLine, picture: 0 }, 'at the start without a server');
        await t.screenshot(game, 'offline-start');
        await playStory(game, 'without a server');
        t.how('offline', 'the test\'s server stopped, not emulated');
    } finally {
        await stopOwn(t);
    }
}

// Marks the page and the engine of the copy in `dir` as release `n`, and makes its worker as
// the build does.
function rebuild(dir, n) {
    const page = path.join(dir, 'index.html');
    fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace(/<html[^>]*>/, `<html lang="ja" data-release="${n}">`));
    const engine = path.join(dir, 'proj_potemu.js');
    fs.writeFileSync(engine, fs.readFileSync(engine, 'utf8').replace(/\nwindow\.__release = \d+;\n$/, '') + `\nwindow.__release = ${n};\n`);
    const files = siteFiles(dir);
    execFileSync('cmake', [`-DSITE=${dir}`, `-DFILES=${files.join(',')}`, `-DSOURCE=${path.join(SOURCE, 'src/web/sw.js')}`,
                           `-DOUTPUT=${path.join(dir, 'sw.js')}`, '-P', path.join(SOURCE, 'src/web/worker.cmake')]);
}

async function rebuilt(t) {
    const dir = fs.mkdtempSync(path.join(t.runner.tmp, 'rebuilt-'));
    fs.cpSync(t.server.siteDir, dir, { recursive: true });
    try {
        rebuild(dir, 1);
        const { game } = await openOwn(t, { dir });
        const { name: first, second } = await firstVisit(t, game);
        assert.deepEqual([second.release, second.engine], ['1', 1], 'the first release, page and engine');

        rebuild(dir, 2);
        await game.load();
        const shown = await state(game);
        assert.deepEqual([shown.release, shown.engine], ['2', 2], 'the second release, page and engine, at the first reload');
        const after = await until(game, seen => installed(seen) && !(first in seen.copies), 'the old copy stayed');
        const [name] = Object.keys(after.copies);
        assert.notEqual(name, first, 'the new release\'s copy has a name of its own');
        game.expect(await game.click(3), { buttons: MEETING, line: STORY.calls, picture: 1 }, 'the call in the second release');

        // A slow engine doesn't hold up the start, and a page never runs another release's engine:
        // the whole of it comes from the copy.
        rebuild(dir, 3);
        const slowEngine = 5000;
        game.site.delays.set('proj_potemu.js', slowEngine);
        await game.load();
        const slow = await state(game);
        assert.deepEqual([slow.release, slow.engine], ['2', 2], 'with its engine slow, the page and engine of the copy');
        // The browser's own clock for the page's arrival, whatever the engine's start took.
        const arrived = await game.page.evaluate(() => performance.getEntriesByType('navigation')[0].responseEnd);
        assert.ok(arrived < slowEngine, `the page came after ${arrived} ms, as late as the slow engine`);
        t.log(`with the engine ${slowEngine} ms late, the copy's page came after ${Math.round(arrived)} ms`);
        game.site.delays.delete('proj_potemu.js');
        await until(game, seen => installed(seen) && !(name in seen.copies), 'the second release\'s copy stayed');
        await game.load();
        const third = await state(game);
        assert.deepEqual([third.release, third.engine], ['3', 3], 'the third release once the network is quick again');
        t.how('a rebuilt site', 'the site copied, its page and engine marked, its worker made by the build\'s own step');
    } finally {
        await stopOwn(t);
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// Every answer of the server passes through the worker as it is; a dropped connection, the
// network's own failure, shows the copy's picture.
async function hostile(t) {
    try {
        // Firefox says so on the page's console when a picture that the page gave up on fails
        // in the worker too.
        const { game } = await openOwn(t, { expectedErrors: [/A ServiceWorker intercepted the request and encountered an unexpected error/] });
        await firstVisit(t, game);
        let before = await reach.meeting(game);
        for (const broken of HOSTILE) {
            game.site.set(STORY.talkPictures, broken.responder());
            if (broken.networkFails) {
                before = game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures },
                                     `the talk with ${broken.name}: the copy's picture`);
            } else {
                const { closed } = await expectError(game, 1, broken, `for ${broken.name}`);
                game.expect(closed, { buttons: MEETING, line: before.line, picture: before.picture }, `after ${broken.name}`);
            }
            game.site.mend(STORY.talkPictures);
            before = game.expect(await game.click(1), { buttons: MEETING, line: STORY.talkLines, picture: STORY.talkPictures },
                                 `the talk after ${broken.name}`);
            t.how(`hostile picture with the worker: ${broken.name}`, 'test server');
        }
        assert.ok(HOSTILE.some(broken => broken.networkFails), 'no case of a failing network');
    } finally {
        await stopOwn(t);
    }
}

export default [
    { name: 'offline: a second visit plays without the server', run: offline },
    { name: 'offline: a rebuilt site at the first online reload', run: rebuilt },
    { name: 'offline: hostile pictures with the worker in control', run: hostile, timeout: 240000,
      engines: ['chromium'], why: 'one engine is enough for the worker\'s own code, and each case waits; Firefox and WebKit play the story with it' },
];
