// One small driver interface over three engines: Chromium over CDP and Firefox over
// WebDriver BiDi (both through puppeteer-core), and WebKitGTK through a W3C WebDriver client
// of our own.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

export const BINARIES = {
    chromium: process.env.POTEMU_CHROMIUM || '/usr/bin/chromium',
    firefox: process.env.POTEMU_FIREFOX || '/usr/bin/firefox-esr',
    webkit: process.env.POTEMU_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver',
    minibrowser: process.env.POTEMU_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    xvfb: process.env.POTEMU_XVFB || '/usr/bin/Xvfb',
};

export function missingBinaries(engine) {
    const wanted = engine === 'webkit' ? ['webkit', 'minibrowser', 'xvfb'] : [engine];
    return wanted.map(name => BINARIES[name]).filter(file => !fs.existsSync(file));
}

const VIEWPORT = { width: 1024, height: 768 };

function languageTag(lang) {
    return lang === 'ja' ? 'ja,en-US;q=0.5' : 'en-US,en';
}

export async function launch(engine, options) {
    return engine === 'webkit' ? WebKitBrowser.launch(options) : PuppeteerBrowser.launch(engine, options);
}

// ---- puppeteer: Chromium and Firefox ----

// The browser's own log line for a response that failed, which the hostile pictures ask for.
function isNetworkLog(text) {
    return /^Failed to load resource: /.test(text);
}

// ' ' rather than "Space", which not every puppeteer release maps for WebDriver BiDi.
const PUPPETEER_KEYS = { Space: ' ', KeyY: 'KeyY', KeyZ: 'KeyZ' };

class PuppeteerBrowser {
    static async launch(engine, { lang, tmp }) {
        let puppeteer;
        try {
            puppeteer = (await import('puppeteer-core')).default;
        } catch (error) {
            throw new Error(`puppeteer-core is not installed: run "npm ci" in tests/web (${error.message})`);
        }
        const userDataDir = fs.mkdtempSync(path.join(tmp, `${engine}-${lang}-profile-`));
        const chromeArgs = [
            '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', `--accept-lang=${languageTag(lang)}`,
            `--lang=${lang === 'ja' ? 'ja' : 'en-US'}`,
        ];
        if (process.getuid?.() === 0)
            chromeArgs.push('--no-sandbox');
        const browser = await puppeteer.launch({
            browser: engine === 'chromium' ? 'chrome' : 'firefox',
            executablePath: BINARIES[engine],
            headless: true,
            userDataDir,
            args: engine === 'chromium' ? chromeArgs : [],
            extraPrefsFirefox: { 'intl.accept_languages': languageTag(lang), 'intl.locale.requested': lang === 'ja' ? 'ja' : 'en-US' },
            defaultViewport: VIEWPORT,
            protocolTimeout: 60000,
        });
        const self = new PuppeteerBrowser();
        self.engine = engine;
        self.lang = lang;
        self.browser = browser;
        self.version = await browser.version();
        // The browser's own crashes, in the order they came: a tab's, or the whole browser's.
        self.crashes = [];
        browser.on('disconnected', () => self.closing || self.crashes.push('the browser went away'));
        return self;
    }

    crashMark() {
        return this.crashes.length;
    }

    async crashSince(mark = 0) {
        return this.crashes.slice(mark).join('; ') || null;
    }

    async answers() {
        return this.browser.connected;
    }

    async newPage({ mobile } = {}) {
        const page = await this.browser.newPage();
        if (mobile)
            await page.setViewport({ width: mobile.width, height: mobile.height, deviceScaleFactor: mobile.ratio,
                                     isMobile: true, hasTouch: true });
        return new PuppeteerPage(this, page);
    }

    async close() {
        this.closing = true;
        await this.browser.close();
    }
}

class PuppeteerPage {
    constructor(owner, page) {
        this.owner = owner;
        this.page = page;
        this.console = [];
        this.errors = [];
        page.on('console', message => {
            const line = `console.${message.type()}: ${message.text()}`;
            this.console.push(line);
            if (message.type() === 'error' && !isNetworkLog(message.text()))
                this.errors.push(line);
        });
        // Puppeteer's word for a tab whose renderer crashed.
        page.on('error', error => owner.crashes.push(`the tab crashed: ${error.message}`));
        page.on('pageerror', error => {
            const line = `pageerror: ${error.stack || error.message || error}`;
            this.console.push(line);
            this.errors.push(line);
        });
    }

    async goto(url) {
        await this.page.goto(url, { waitUntil: 'load' });
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    async centre(selector) {
        const point = await this.page.evaluate(s => {
            const element = document.querySelector(s);
            if (!element)
                return null;
            const r = element.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        }, selector);
        if (!point)
            throw new Error(`no element ${selector} to click`);
        return point;
    }

    async click(selector) {
        await this.page.click(selector);
    }

    // Clicks as fast as the engine's input takes them, at the element's centre.
    async clickTimes(selector, times) {
        const { x, y } = await this.centre(selector);
        for (let i = 0; i < times; ++i)
            await this.page.mouse.click(x, y);
    }

    async clickAt(x, y) {
        await this.page.mouse.click(x, y);
    }

    async tap(selector) {
        await this.page.tap(selector);
    }

    async press(key, modifiers = []) {
        const keyboard = this.page.keyboard;
        for (const modifier of modifiers)
            await keyboard.down(modifier);
        await keyboard.press(PUPPETEER_KEYS[key] ?? key);
        for (const modifier of [...modifiers].reverse())
            await keyboard.up(modifier);
    }

    async screenshot(file) {
        await this.page.screenshot({ path: file });
        return file;
    }

    async pageErrors() {
        return this.errors;
    }

    async consoleOutput() {
        return this.console;
    }

    async cdp() {
        if (this.owner.engine !== 'chromium')
            return null;
        return this.page.createCDPSession();
    }

    async close() {
        await this.page.close().catch(() => {});
    }
}

// ---- WebKitGTK: WebKitWebDriver under an Xvfb of our own ----

const WEBDRIVER_KEYS = {
    Tab: '\uE004', Enter: '\uE007', Space: '\uE00D', Escape: '\uE00C', F10: '\uE03A',
    ArrowLeft: '\uE012', ArrowRight: '\uE014', ArrowUp: '\uE013', ArrowDown: '\uE015',
    Shift: '\uE008', Alt: '\uE00A', Control: '\uE009', KeyY: 'y', KeyZ: 'z',
};
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// What the browser's log says when its web process crashed, and nothing else it says.
const WEBKIT_CRASH = /WebProcess CRASHED|web process crashed/i;

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

function startXvfb(logFile) {
    return new Promise((resolve, reject) => {
        const log = fs.openSync(logFile, 'a');
        const xvfb = spawn(BINARIES.xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                           { stdio: ['ignore', log, log, 'pipe'] });
        let text = '';
        const timer = setTimeout(() => reject(new Error(`Xvfb gave no display in 20 s; see ${logFile}`)), 20000);
        xvfb.stdio[3].on('data', chunk => {
            text += chunk;
            if (text.includes('\n')) {
                clearTimeout(timer);
                resolve({ process: xvfb, display: `:${text.trim()}` });
            }
        });
        xvfb.on('exit', code => reject(new Error(`Xvfb exited with ${code}; see ${logFile}`)));
    });
}

class WebKitBrowser {
    static async launch({ lang, tmp }) {
        const self = new WebKitBrowser();
        self.engine = 'webkit';
        self.lang = lang;
        self.log = path.join(tmp, `webkit-${lang}.log`);
        self.logStart = fs.existsSync(self.log) ? fs.statSync(self.log).size : 0;
        self.xvfb = await startXvfb(self.log);
        const port = await freePort();
        const locale = lang === 'ja' ? 'ja_JP.UTF-8' : 'en_US.UTF-8';
        const env = { ...process.env, DISPLAY: self.xvfb.display, LANG: locale, LC_ALL: '' };
        delete env.LANGUAGE;
        delete env.LC_ALL;
        const log = fs.openSync(self.log, 'a');
        self.driver = spawn(BINARIES.webkit, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', log, log] });
        // However the run ends, no driver or X server of ours outlives it.
        process.once('exit', () => {
            self.driver.kill();
            self.xvfb.process.kill();
        });
        self.base = `http://127.0.0.1:${port}`;
        const deadline = Date.now() + 20000;
        for (;;) {
            try {
                const status = await self.call('GET', '/status');
                if (status.ready !== false)
                    break;
            } catch (error) {
                if (Date.now() > deadline)
                    throw new Error(`WebKitWebDriver didn't answer in 20 s: ${error.message}; see ${self.log}`);
            }
            await new Promise(resolve => setTimeout(resolve, 100));
        }
        const session = await self.call('POST', '/session', { capabilities: { alwaysMatch: {
            'webkitgtk:browserOptions': { binary: BINARIES.minibrowser, args: ['--automation'] } } } });
        self.session = `/session/${session.sessionId}`;
        self.version = `MiniBrowser ${session.capabilities.browserVersion}`;
        await self.call('POST', `${self.session}/timeouts`, { script: 60000, pageLoad: 60000 });
        await self.call('POST', `${self.session}/window/rect`, { width: VIEWPORT.width, height: VIEWPORT.height + 40 })
            .catch(() => {});
        return self;
    }

    async call(method, route, body) {
        const response = await fetch(this.base + route, {
            method, headers: { 'content-type': 'application/json; charset=utf-8' },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const reply = await response.json();
        if (!response.ok) {
            const value = reply.value || {};
            throw new Error(`WebDriver ${method} ${route}: ${value.error}: ${value.message}`);
        }
        return reply.value;
    }

    // WebKitGTK's web process sometimes crashes under automation and takes the session with
    // it. The browser's log says so; a mark is a place in that log. The look asks the page
    // first, so that a crash the last request set off has reached the log.
    crashMark() {
        return fs.statSync(this.log).size;
    }

    async crashSince(mark = this.logStart) {
        await this.answers();
        const text = fs.readFileSync(this.log, 'latin1').slice(mark);
        return text.split('\n').find(line => WEBKIT_CRASH.test(line))?.trim() ?? null;
    }

    async answers() {
        try {
            return await this.call('POST', `${this.session}/execute/sync`, { script: 'return 1', args: [] }) === 1;
        } catch {
            return false;
        }
    }

    async newPage({ mobile } = {}) {
        if (mobile)
            throw new Error('WebKitGTK has no mobile emulation');
        return new WebKitPage(this);
    }

    async close() {
        await this.call('DELETE', this.session).catch(() => {});
        this.driver.kill();
        await new Promise(resolve => this.driver.exitCode !== null ? resolve() : this.driver.once('exit', resolve));
        this.xvfb.process.kill();
    }
}

class WebKitPage {
    constructor(owner) {
        this.owner = owner;
        this.session = owner.session;
        this.seenErrors = [];
    }

    call(method, route, body) {
        return this.owner.call(method, `${this.session}${route}`, body);
    }

    async goto(url) {
        await this.call('POST', '/url', { url });
    }

    async evaluate(fn, ...args) {
        const script = typeof fn === 'function' ? `return (${fn}).apply(null, arguments);` : `return (${fn});`;
        return this.call('POST', '/execute/sync', { script, args });
    }

    async element(selector) {
        return this.call('POST', '/element', { using: 'css selector', value: selector });
    }

    async click(selector) {
        const element = await this.element(selector);
        await this.call('POST', `/element/${element[ELEMENT]}/click`, {});
    }

    async clickTimes(selector, times) {
        const element = await this.element(selector);
        const actions = [];
        for (let i = 0; i < times; ++i) {
            actions.push({ type: 'pointerMove', duration: 0, origin: element, x: 0, y: 0 },
                         { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
        }
        await this.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
        await this.call('DELETE', '/actions');
    }

    async clickAt(x, y) {
        await this.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
            { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
        await this.call('DELETE', '/actions');
    }

    async tap() {
        throw new Error('WebKitGTK has no touch emulation');
    }

    async press(key, modifiers = []) {
        const value = k => WEBDRIVER_KEYS[k] ?? k;
        const actions = [
            ...modifiers.map(m => ({ type: 'keyDown', value: value(m) })),
            { type: 'keyDown', value: value(key) }, { type: 'keyUp', value: value(key) },
            ...[...modifiers].reverse().map(m => ({ type: 'keyUp', value: value(m) })),
        ];
        await this.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
        await this.call('DELETE', '/actions');
    }

    async screenshot(file) {
        const png = await this.call('GET', '/screenshot');
        fs.writeFileSync(file, Buffer.from(png, 'base64'));
        return file;
    }

    async pageErrors() {
        try {
            const now = await this.evaluate(() => window.__testErrors || []);
            this.seenErrors = now;
        } catch {
            // A page that is gone keeps what it said last.
        }
        return this.seenErrors;
    }

    async consoleOutput() {
        await this.pageErrors();
        try {
            this.seenConsole = await this.evaluate(() => window.__testConsole || []);
        } catch {
            // As above.
        }
        return [...(this.seenConsole ?? this.seenErrors), `(WebKitWebDriver's log: ${this.owner.log})`];
    }

    async cdp() {
        return null;
    }

    async close() {
        await this.goto('about:blank').catch(() => {});
    }
}
