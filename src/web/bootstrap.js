// The page's first script, inline so that it runs as soon as the window is parsed: it holds
// every click and key until the engine's page script takes them over, and starts the wasm's
// download beside the engine's own rather than after the engine has arrived.
var Module = (() => {
    'use strict';
    const held = [];
    const body = document.body;
    let wasm = null;
    // The engine's downloads wait for the first paint, so that on a slow network they don't
    // take the bandwidth that the page and its stylesheets need first. In a hidden tab,
    // which paints nothing, they start at once.
    const download = () => {
        if (wasm)
            return;
        wasm = fetch('proj_potemu.wasm');
        // Told when the engine asks for it; not an unhandled failure before then.
        wasm.catch(() => {});
        const engine = document.createElement('script');
        engine.id = 'engine';
        engine.src = 'proj_potemu.js';
        body.appendChild(engine);
    };
    if (document.visibilityState !== 'visible') {
        download();
    } else if (PerformanceObserver.supportedEntryTypes.includes('paint')) {
        new PerformanceObserver((entries, observer) => {
            observer.disconnect();
            download();
        }).observe({ type: 'paint', buffered: true });
    } else {
        requestAnimationFrame(() => requestAnimationFrame(download));
    }
    document.addEventListener('visibilitychange', download, { once: true });
    let presses = 0;
    const hold = (event) => {
        const id = event.target.id || '';
        const button = /^Button[123]$/.test(id);
        const menu = /^N[12]$/.test(id);
        let press = false;
        if (event.type === 'mousedown') {
            // A click on the menu bar leaves the focus where it was.
            if (menu)
                event.preventDefault();
            return;
        } else if (event.type === 'click') {
            if (!button && !menu)
                return;
            press = true;
        } else if (event.key === 'Enter' && button) {
            event.preventDefault();
            press = true;
        } else if (event.key === 'Tab' || event.key === 'F10') {
            event.preventDefault();
        }
        held.push(event);
        if (press)
            body.dataset.pending = String(++presses);
    };
    const types = ['click', 'keydown', 'mousedown'];
    for (const type of types)
        document.addEventListener(type, hold, true);
    body.dataset.pending = '0';
    body.dataset.ready = '';
    return {
        // The page script takes the input that came first, and everything after it.
        'takeHeld': () => {
            for (const type of types)
                document.removeEventListener(type, hold, true);
            return held;
        },
        'instantiateWasm': (imports, receive) => {
            const done = (result) => receive(result['instance'], result['module']);
            const fail = (error) => Module['onAbort'](error);
            // A server that sends the wasm under another type is still served, more slowly.
            WebAssembly.instantiateStreaming(wasm, imports).then(done, () =>
                wasm.then((response) => {
                    if (!response.ok)
                        throw new Error(`proj_potemu.wasm: HTTP ${response.status}`);
                    return fetch(response.url).then((again) => again.arrayBuffer());
                }).then((bytes) => WebAssembly.instantiate(bytes, imports)).then(done, fail));
            return {};
        },
    };
})();
