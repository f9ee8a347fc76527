// The page around the window: one queue for every click, key and menu choice, the keyboard
// rules of the desktop window, the boxes, the picture's canvas and the fit to a small screen.
// The module is entered only through the queue: Asyncify can't take a second call while a
// handler is suspended in a pause or a box. The codes it shares with C++ (Control, Controls,
// BoxKind, FetchOutcome) come before it, written by make_page.
const Potemu = (() => {
    'use strict';

    const $ = (id) => document.getElementById(id);
    // Long enough for a frame at any refresh rate, short enough that a hidden tab, which
    // draws no frames, doesn't hold up a shake.
    const FrameWait = 50;
    // A server that sends nothing for this long has stalled.
    const StallWait = 10000;
    // The engine's own element names the program, wherever this script runs from.
    const script = document.getElementById('engine');

    let markReady;
    const moduleReady = new Promise((resolve) => { markReady = resolve; });
    let chain = moduleReady;
    let pending = 0;
    let closed = false;
    // Once the module has made the window; a module that aborts stops everything.
    let started = false;
    let halted = false;
    let menuReturn = null;
    const accessKeys = new Map();

    // The picture: the visible part as the decoder gave it, drawn anew for each pixel ratio.
    let picture = null;
    let scale = 1;

    function setPending(delta) {
        pending += delta;
        document.body.dataset.pending = String(pending);
    }

    function enqueue(run) {
        if (halted)
            return;
        setPending(1);
        chain = chain
            .then(() => (halted ? undefined : run()))
            .catch((error) => {
                // What fails out of the module leaves it in the middle of a handler for good.
                console.error('proj_potemu stopped:', error);
                stopped();
            })
            .finally(() => {
                setPending(-1);
                if (closed)
                    leavePage();
            });
    }

    // Which press runs, and when, is the module's to decide. A press that suspends in a pause
    // or a box has returned here by then; its end comes later, through Asyncify.
    function press(control, repeated) {
        _potemu_press(control, repeated ? 1 : 0);
        return Asyncify.currData ? Asyncify.whenDone() : Promise.resolve();
    }

    const usable = (element) => element && !element.hidden && !element.disabled;
    const buttons = () =>
        Controls.slice(Control.Button1, Control.Button3 + 1).map($).filter(usable);
    const boxOpen = () => document.querySelector('dialog[open]') !== null;

    // A button that holds the focus keeps it; otherwise the first usable one takes it.
    function focusFirstButtonIfNone() {
        if (closed || boxOpen() || menuReturn !== null)
            return;
        const usableButtons = buttons();
        if (usableButtons.includes(document.activeElement))
            return;
        (usableButtons[0] || $('client')).focus();
    }

    function moveFocus(step) {
        const usableButtons = buttons();
        if (usableButtons.length === 0)
            return;
        const at = usableButtons.indexOf(document.activeElement);
        const next = at < 0 ? (step > 0 ? 0 : usableButtons.length - 1)
                            : (at + step + usableButtons.length) % usableButtons.length;
        usableButtons[next].focus();
    }

    // The menu bar is entered by F10 and left by Escape or a choice, as a desktop's is.
    function enterMenu() {
        if (menuReturn === null)
            menuReturn = document.activeElement;
        $('N1').focus();
    }

    function leaveMenu() {
        if (menuReturn === null)
            return;
        const back = menuReturn;
        menuReturn = null;
        if (usable(back) && buttons().includes(back))
            back.focus();
        else
            focusFirstButtonIfNone();
    }

    function choose(control) {
        leaveMenu();
        // A menu bar keeps no focus of its own once an item is chosen.
        if ($('MainMenu1').contains(document.activeElement))
            focusFirstButtonIfNone();
        enqueue(() => press(control, false));
    }

    function onKeyDown(event) {
        if (closed || boxOpen())
            return;
        const alone = !event.ctrlKey && !event.metaKey;
        const control = Controls.indexOf(event.target.id);
        if (event.key === 'Enter' && control >= Control.Button1 && control <= Control.Button3) {
            // Not the browser's click, which comes again with every repeat of a held Enter.
            event.preventDefault();
            enqueue(() => press(control, event.repeat));
        } else if (event.key === 'Tab' && alone && !event.altKey) {
            // Among the usable buttons only, wrapping, and at once rather than queued.
            event.preventDefault();
            leaveMenu();
            moveFocus(event.shiftKey ? -1 : 1);
        } else if (event.key === 'F10' && alone && !event.altKey && !event.shiftKey) {
            event.preventDefault();
            if (menuReturn === null)
                enterMenu();
            else
                leaveMenu();
        } else if (event.altKey && alone && !event.shiftKey && accessKeys.has(event.code)) {
            // By the key's place, not its character: Option+Y types "¥" on a Mac.
            event.preventDefault();
            choose(accessKeys.get(event.code));
        } else if (menuReturn !== null && ['ArrowLeft', 'ArrowRight'].includes(event.key)) {
            event.preventDefault();
            ($('N1') === document.activeElement ? $('N2') : $('N1')).focus();
        } else if (menuReturn !== null && event.key === 'Escape') {
            event.preventDefault();
            leaveMenu();
        }
    }

    function onFocusOut(event) {
        const menu = $('MainMenu1');
        if (menuReturn !== null && !menu.contains(event.relatedTarget))
            menuReturn = null;
    }

    function setText(id, text) {
        $(id).textContent = text;
    }

    function showButton(id, shown) {
        const button = $(id);
        if (shown) {
            button.disabled = false;
            button.hidden = false;
            return;
        }
        const hadFocus = document.activeElement === button;
        button.disabled = true;
        button.hidden = true;
        if (hadFocus)
            $('client').focus();
    }

    // MenuCaption's parts: the text with what opens the key, the key, and what closes it.
    function setMenuItem(id, before, key, after) {
        const item = $(id);
        item.textContent = before;
        if (!key) {
            item.removeAttribute('aria-keyshortcuts');
            return;
        }
        const letter = document.createElement('u');
        letter.textContent = key;
        item.append(letter, after);
        item.setAttribute('aria-keyshortcuts', `Alt+${key}`);
        accessKeys.set(`Key${key}`, Controls.indexOf(id));
    }

    // Only where the captions have no letter to mark: the double-byte languages, by the
    // browser's first one.
    function wantsAccessKeys() {
        const language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
        return /^(ja|zh|ko)(-|_|$)/i.test(language);
    }

    // The engine's own path stands for the program file's.
    const programPath = () => decodeURIComponent(new URL(script ? script.src : location.href).pathname);

    function movePicture(left) {
        $('Image1').style.left = `${left}px`;
    }

    // The canvas holds the area alone, at the screen's pixels, never the whole picture.
    function drawPicture() {
        const canvas = $('Image1');
        if (!canvas)
            return;
        const ratio = (window.devicePixelRatio || 1) * scale;
        const width = Math.round(canvas.offsetWidth * ratio);
        const height = Math.round(canvas.offsetHeight * ratio);
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        const context = canvas.getContext('2d');
        context.fillStyle = '#fff';
        context.fillRect(0, 0, width, height);
        if (picture === null)
            return;
        const source = document.createElement('canvas');
        source.width = picture.width;
        source.height = picture.height;
        source.getContext('2d').putImageData(picture, 0, 0);
        context.imageSmoothingEnabled = false;
        context.drawImage(source, 0, 0, Math.round(picture.width * ratio),
                          Math.round(picture.height * ratio));
    }

    function showPicture(image) {
        picture = image;
        drawPicture();
    }

    function describePicture(description) {
        const canvas = $('Image1');
        if (description) {
            canvas.setAttribute('aria-label', description);
            canvas.removeAttribute('aria-hidden');
        }
    }

    // Resolves once a frame with the picture's new place has been drawn, or after FrameWait.
    function repaintPicture() {
        return new Promise((resolve) => {
            const timer = setTimeout(resolve, FrameWait);
            requestAnimationFrame(() => {
                // The frame is drawn after its callbacks; a task runs after that.
                setTimeout(() => {
                    clearTimeout(timer);
                    resolve();
                }, 0);
            });
        });
    }

    function messageBox(kind, title, text) {
        return new Promise((resolve) => {
            const box = $('box').content.firstElementChild.cloneNode(true);
            box.dataset.kind = kind === BoxKind.Error ? 'error'
                : kind === BoxKind.Information ? 'information' : 'notice';
            // The page holds both of the icon's words.
            const icon = box.querySelector('.box-icon');
            if (kind === BoxKind.Notice)
                icon.remove();
            if (kind === BoxKind.Error) {
                icon.setAttribute('aria-label', icon.dataset.error);
                box.setAttribute('role', 'alertdialog');
            }
            box.querySelector('.box-title').textContent = title;
            box.querySelector('.box-text').textContent = text;
            const ok = box.querySelector('.box-ok');
            ok.addEventListener('click', () => box.close());
            box.querySelector('.box-close').addEventListener('click', () => box.close());
            box.addEventListener('close', () => {
                box.remove();
                focusFirstButtonIfNone();
                resolve();
            });
            document.body.append(box);
            box.showModal();
            ok.focus();
        });
    }

    // Every outcome but the bytes is told by its kind, and C++ words it.
    async function fetchPicture(url, maxBytes) {
        const controller = new AbortController();
        let timer = 0;
        let stalled = false;
        const arm = () => {
            clearTimeout(timer);
            timer = setTimeout(() => {
                stalled = true;
                controller.abort();
            }, StallWait);
        };
        // Aborting alone leaves some engines reading the body on to its end.
        const drop = (body) => {
            if (body)
                body.cancel().catch(() => {});
            controller.abort();
        };
        const failed = (error) => (stalled ? { outcome: FetchOutcome.TimedOut } : {
            outcome: FetchOutcome.NetworkError, message: String(error && error.message || error),
        });
        arm();
        try {
            let response;
            try {
                response = await fetch(url, { cache: 'no-store', signal: controller.signal });
            } catch (error) {
                return failed(error);
            }
            if (!response.ok) {
                drop(response.body);
                return { outcome: FetchOutcome.HttpStatus, status: response.status };
            }
            // Twice: a server may announce one length and send more.
            if (Number(response.headers.get('Content-Length')) > maxBytes) {
                drop(response.body);
                return { outcome: FetchOutcome.TooLarge };
            }
            const chunks = [];
            let total = 0;
            if (response.body) {
                const reader = response.body.getReader();
                for (;;) {
                    arm();
                    let part;
                    try {
                        part = await reader.read();
                    } catch (error) {
                        return failed(error);
                    }
                    if (part.done)
                        break;
                    total += part.value.length;
                    if (total > maxBytes) {
                        drop(reader);
                        return { outcome: FetchOutcome.TooLarge };
                    }
                    chunks.push(part.value);
                }
            }
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, at);
                at += chunk.length;
            }
            return { outcome: FetchOutcome.Arrived, bytes };
        } finally {
            clearTimeout(timer);
        }
    }

    function closeWindow() {
        closed = true;
    }

    // A game that never came and one that broke off are told apart.
    function stopped() {
        closed = halted = true;
        const words = $('closed-text');
        words.textContent = words.dataset[started ? 'stopped' : 'notLoaded'];
        leavePage();
    }

    // What stands for the end of the program: the window leaves and a new game is offered.
    function leavePage() {
        const form = $('frame');
        if (form)
            form.remove();
        $('closed').hidden = false;
        $('restart').focus();
    }

    // On a screen narrower than the window the whole window shrinks to fit; otherwise the
    // browser's zoom is the density setting.
    function fit() {
        const frame = $('frame');
        const form = $('Form12');
        if (!form)
            return;
        const width = form.offsetWidth;
        const height = form.offsetHeight;
        scale = Math.min(1, document.documentElement.clientWidth / width);
        form.style.transform = scale < 1 ? `scale(${scale})` : '';
        frame.style.width = `${width * scale}px`;
        frame.style.height = `${height * scale}px`;
        drawPicture();
    }

    function watchPixelRatio() {
        const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
        query.addEventListener('change', () => {
            drawPicture();
            watchPixelRatio();
        }, { once: true });
    }

    function onClick(control) {
        if (control <= Control.Button3)
            enqueue(() => press(control, false));
        else
            choose(control);
    }

    function start() {
        Controls.forEach((id, control) => {
            const element = $(id);
            element.addEventListener('click', () => onClick(control));
            // A click on the menu bar leaves the focus where it was, as on the desktop.
            if (control > Control.Button3)
                element.addEventListener('mousedown', (event) => event.preventDefault());
        });
        document.addEventListener('keydown', onKeyDown);
        // What the page's first script held before this one came, in the order it came.
        const held = Module['takeHeld'] ? Module['takeHeld']() : [];
        $('MainMenu1').addEventListener('focusout', onFocusOut);
        $('restart').addEventListener('click', () => location.reload());
        window.addEventListener('focus', focusFirstButtonIfNone);
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible')
                focusFirstButtonIfNone();
        });
        window.addEventListener('resize', fit);
        watchPixelRatio();
        fit();
        focusFirstButtonIfNone();
        setPending(0);
        for (const event of held) {
            if (event.type === 'click')
                onClick(Controls.indexOf(event.target.id));
            else
                onKeyDown(event);
        }
        document.body.dataset.ready = '';
    }

    start();

    return {
        moduleReady() {
            started = true;
            markReady();
        },
        setText, showButton, setMenuItem, wantsAccessKeys, programPath, movePicture,
        showPicture, describePicture, repaintPicture, messageBox, fetchPicture, closeWindow,
        stopped,
    };
})();

// main has made the window when postRun runs; the clicks that waited go in from then on.
Module.postRun = [() => {
    document.body.dataset.started = '';
    Potemu.moduleReady();
}];
// A module that can't load or run can't play: say so rather than leave a window that
// takes clicks and never answers.
Module.onAbort = (what) => {
    console.error('proj_potemu stopped:', what);
    Potemu.stopped();
};

// A visitor without a network still plays: a worker of the site's own keeps its files. It is
// registered once the page has loaded, so that its downloads don't hold up the start.
if ('serviceWorker' in navigator) {
    const keepCopy = () => navigator.serviceWorker.register('sw.js').catch((error) => {
        console.warn('proj_potemu: no copy kept to play offline:', error.message);
    });
    if (document.readyState === 'complete')
        keepCopy();
    else
        window.addEventListener('load', keepCopy, { once: true });
}
