// The test's own web server on the loopback: the built site under one path prefix per
// scenario, where each scenario decides what its files/potemuNN.bmp return.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pictureBitmap, solidBitmap, PICTURE_COLOURS } from './bitmaps.mjs';
import { POLICY_WATCH } from './runner.mjs';

export const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
    '.bmp': 'image/bmp',
};

export const MiB = 1024 * 1024;
const CAP = 32 * MiB;

// Collects errors for engines whose driver has no console of its own to read.
const CAPTURE = `<script>(() => {
  const seen = window.__testErrors = [];
  const said = window.__testConsole = [];
  ${POLICY_WATCH}
  const text = value => value && value.stack ? String(value) + '\\n' + value.stack : String(value);
  addEventListener('error', e => { const line = 'pageerror: ' + text(e.error || e.message); seen.push(line); said.push(line); });
  addEventListener('unhandledrejection', e => { const line = 'unhandledrejection: ' + text(e.reason); seen.push(line); said.push(line); });
  for (const level of ['error', 'warn', 'log', 'info']) {
    const original = console[level].bind(console);
    console[level] = (...a) => {
      const line = 'console.' + level + ': ' + a.map(text).join(' ');
      said.push(line);
      if (level === 'error') seen.push(line);
      original(...a);
    };
  }
})();</script>`;

// What a picture request gets. Each takes (request, response, server) and may keep the
// connection open; the server ends every open one when it stops.
export const respond = {
    picture: number => (req, res) => bytes(res, pictureBitmap(number)),
    bytes: (data, type = 'image/bmp') => (req, res) => bytes(res, data, type),
    status: code => (req, res) => {
        res.writeHead(code, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
        res.end(`${code}\n`);
    },
    html: () => (req, res) => bytes(res, Buffer.from(
        '<!doctype html><html><head><title>Not here</title></head><body><p>This is no picture.</p></body></html>\n'),
        'text/html; charset=utf-8'),
    truncated: number => (req, res) => {
        const whole = pictureBitmap(number);
        bytes(res, whole.subarray(0, whole.length >> 1));
    },
    // The header says the rows go on far beyond the bytes that follow it.
    lyingHeader: number => (req, res) =>
        bytes(res, solidBitmap(PICTURE_COLOURS[number], 210, 180, 1800)),
    // Declares more than the cap, then sends a little and waits to be dropped.
    declaredTooLarge: () => (req, res) => {
        res.writeHead(200, { 'Content-Type': 'image/bmp', 'Content-Length': String(CAP + 1) });
        res.write(pictureBitmap(1).subarray(0, 4096));
    },
    // No length, and chunks that go on past the cap; bounded, so that a page that never
    // stops reading still ends.
    streamTooLarge: () => (req, res, server) => {
        res.writeHead(200, { 'Content-Type': 'image/bmp' });
        const chunk = Buffer.alloc(MiB, 0x42);
        chunk.write('BM', 0, 'latin1');
        let sent = 0;
        const more = () => {
            while (sent < CAP + 8 * MiB && !res.destroyed) {
                sent += chunk.length;
                if (!res.write(chunk))
                    return res.once('drain', more);
            }
            server.note(`streamed ${sent} bytes`);
            if (!res.destroyed)
                res.end();
        };
        more();
    },
    stallBeforeHeaders: () => () => {},
    // Half the bitmap, then nothing more.
    stallInBody: number => (req, res) => {
        const whole = pictureBitmap(number);
        res.writeHead(200, { 'Content-Type': 'image/bmp', 'Content-Length': String(whole.length) });
        res.write(whole.subarray(0, whole.length >> 1));
    },
    empty: () => (req, res) => bytes(res, Buffer.alloc(0)),
    // The connection drops before any answer: the browser's own network failure.
    reset: () => req => req.socket.destroy(),
};

function bytes(res, data, type = 'image/bmp') {
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': String(data.length),
                         'Cache-Control': 'no-store' });
    res.end(data);
}

// One scenario's copy of the site.
class Site {
    constructor(server, id) {
        this.server = server;
        this.id = id;
        this.prefix = `/${id}/`;
        this.url = `${server.origin}${this.prefix}index.html`;
        this.responders = new Map();
        // What the site's other files return instead of themselves, by their paths.
        this.files = new Map();
        // How long a file is held back: a number of ms, or a promise that lets it go.
        this.delays = new Map();
        this.requests = [];
    }

    pictureUrl(number) {
        return `${this.server.origin}${this.prefix}files/potemu${String(number).padStart(2, '0')}.bmp`;
    }

    // Sets what the pictures return until mended; `numbers` may be one number or a list.
    set(numbers, responder) {
        for (const number of [numbers].flat())
            this.responders.set(number, responder);
    }

    mend(...numbers) {
        for (const number of numbers.flat())
            this.responders.delete(number);
    }

    pictureRequests() {
        return this.requests.filter(r => r.picture).map(r => r.picture);
    }
}

export class TestServer {
    constructor(siteDir, { instrument = false } = {}) {
        this.siteDir = path.resolve(siteDir);
        this.instrument = instrument;
        this.sites = new Map();
        this.extra = new Map();
        this.sockets = new Set();
        this.notes = [];
        this.count = 0;
    }

    async start() {
        this.http = http.createServer((req, res) => this.handle(req, res));
        this.http.on('connection', socket => {
            this.sockets.add(socket);
            socket.on('close', () => this.sockets.delete(socket));
        });
        await new Promise(resolve => this.http.listen(0, '127.0.0.1', resolve));
        this.origin = `http://127.0.0.1:${this.http.address().port}`;
        return this;
    }

    async stop() {
        for (const socket of this.sockets)
            socket.destroy();
        await new Promise(resolve => this.http.close(resolve));
    }

    note(text) {
        this.notes.push(text);
    }

    site(name) {
        const id = `${String(++this.count).padStart(2, '0')}-${name.replace(/[^a-z0-9]+/gi, '-')}`;
        const site = new Site(this, id);
        this.sites.set(id, site);
        return site;
    }

    // A page of the test's own at /extra/<name>.
    page(name, html) {
        this.extra.set(name, html);
        return `${this.origin}/extra/${name}`;
    }

    handle(req, res) {
        const url = new URL(req.url, this.origin);
        const [, id, ...rest] = decodeURIComponent(url.pathname).split('/');
        const relative = rest.join('/') || 'index.html';
        if (id === 'extra' && this.extra.has(relative))
            return bytes(res, Buffer.from(this.extra.get(relative)), 'text/html; charset=utf-8');
        const site = this.sites.get(id);
        if (!site)
            return respond.status(404)(req, res);
        const picture = relative.match(/^files\/potemu(\d\d)\.bmp$/i);
        site.requests.push({ path: relative, picture: picture ? Number(picture[1]) : 0, at: Date.now() });
        if (picture) {
            const number = Number(picture[1]);
            const responder = site.responders.get(number) ??
                (PICTURE_COLOURS[number] ? respond.picture(number) : respond.status(404));
            return responder(req, res, this);
        }
        if (site.files.has(relative))
            return site.files.get(relative)(req, res, this);
        const delay = site.delays.get(relative);
        if (delay?.then)
            return delay.then(() => this.serveFile(relative, res));
        if (delay)
            return setTimeout(() => this.serveFile(relative, res), delay);
        this.serveFile(relative, res);
    }

    serveFile(relative, res) {
        const file = path.join(this.siteDir, relative);
        if (!file.startsWith(this.siteDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile())
            return respond.status(404)(null, res);
        let data = fs.readFileSync(file);
        const type = TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
        if (this.instrument && relative === 'index.html')
            data = Buffer.from(data.toString('utf8').replace(/<head[^>]*>/i, m => m + CAPTURE));
        bytes(res, data, type);
    }
}
