// The site's own files for a visitor without a network: the page, the engine and the ten
// pictures, in one cache named after this build's content. It keeps no state of play.
// The build fills in the cache's name and the files.
'use strict';
const scope = registration.scope;
const CACHE = `${scope} @CACHE@`;
const FILES = [@FILES@];
// What the page needs to run: fetched together, so that a page never starts with another
// release's engine or styles.
const UNIT = FILES.filter((name) => /\.(html|css|js|wasm)$/.test(name));
const Wait = 3000;
// A page's unit as it came from the network with it, by the page's client, until it asks.
const fresh = new Map();

const reload = (name) => new Request(name, { cache: 'no-cache' });
const copy = (name) => caches.open(CACHE).then((cache) => cache.match(name));
const within = (promise, ms) =>
    Promise.race([promise, new Promise((resolve, reject) => setTimeout(reject, ms, new Error('slow')))]);
const ok = (response) => (response.ok ? response : Promise.reject(new Error(String(response.status))));

addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
                        .then((cache) => cache.addAll(FILES.map(reload)))
                        .then(() => skipWaiting()));
});

// Another build's copy of this folder goes once this one takes over.
addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(
        names.filter((name) => name.startsWith(`${scope} `) && name !== CACHE)
            .map((name) => caches.delete(name)))));
});

// The page and its unit from the network if all of it answers within the wait, else all of
// it from the cache.
async function page(event) {
    const rest = UNIT.filter((name) => name !== 'index.html');
    try {
        const [answer, ...others] = await within(
            Promise.all([fetch(event.request).then(ok), ...rest.map((name) => fetch(reload(name)).then(ok))]),
            Wait);
        fresh.set(event.resultingClientId, new Map(rest.map((name, i) => [name, others[i]])));
        return answer;
    } catch (error) {
        return (await copy('index.html')) || Promise.reject(error);
    }
}

// Once a page came from the network, all of its unit does.
function part(event, name) {
    const held = fresh.get(event.clientId);
    if (held) {
        const answer = held.get(name);
        held.set(name, null);
        return answer || fetch(event.request);
    }
    return copy(name).then((answer) => answer || fetch(event.request));
}

// A picture is read anew each time, and whatever the server answers stands; only a network
// that fails gives the copy.
const picture = (event, name) =>
    fetch(event.request).catch((error) => copy(name).then((answer) => answer || Promise.reject(error)));

// The icons and the manifest: the network's if it answers in time.
const other = (event, name) =>
    within(fetch(event.request).then(ok), Wait).catch((error) => copy(name).then((answer) => answer || Promise.reject(error)));

addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    const href = url.origin + url.pathname;
    if (event.request.method !== 'GET' || !href.startsWith(scope))
        return;
    const name = href.slice(scope.length) || 'index.html';
    if (name === 'index.html' && event.request.mode === 'navigate')
        event.respondWith(page(event));
    else if (UNIT.includes(name))
        event.respondWith(part(event, name));
    else if (name.startsWith('files/') && FILES.includes(name))
        event.respondWith(picture(event, name));
    else if (FILES.includes(name))
        event.respondWith(other(event, name));
});
