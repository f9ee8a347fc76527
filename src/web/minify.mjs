// Shrinks a script or a stylesheet of the site at build time: Emscripten's output without
// Closure keeps every local name and the page's own comments. Terser renames only what the
// file itself declares; what other scripts share with it by name stays. A stylesheet loses its
// comments and the spaces that no selector or value needs.
//   node minify.mjs INPUT OUTPUT
import { createRequire } from 'node:module';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

// Module is how the page's first script hands over to the engine's; the tests reach Potemu,
// _malloc and abort, and find potemuNewString on the stack.
const Shared = ['Module', 'Potemu', '_malloc', 'abort', 'potemuNewString'];

// Strings stay as written; a space stays only where it may separate two words of a selector
// or of a value, and a comment counts as a space. Within a block, "a: b" needs no space after
// the colon; in a selector, "a :hover" does, so it stays there.
export function minifyCss(text) {
    let out = '';
    // For each open block, whether it holds declarations rather than rules (@media's).
    const blocks = [];
    const inDeclarations = () => blocks.length > 0 && blocks[blocks.length - 1];
    const drop = (c) => '{};,>'.includes(c) || (c === ':' && inDeclarations());
    for (let at = 0; at < text.length;) {
        const c = text[at];
        if (/\s/.test(c) || text.startsWith('/*', at)) {
            while (at < text.length && (/\s/.test(text[at]) || text.startsWith('/*', at))) {
                if (text.startsWith('/*', at)) {
                    const end = text.indexOf('*/', at + 2);
                    at = end < 0 ? text.length : end + 2;
                } else {
                    at++;
                }
            }
            const last = out[out.length - 1];
            if (last !== undefined && at < text.length && !drop(last) && !drop(text[at]))
                out += ' ';
            continue;
        }
        if (c === '"' || c === "'") {
            let end = at + 1;
            while (end < text.length && text[end] !== c)
                end += text[end] === '\\' ? 2 : 1;
            out += text.slice(at, end + 1);
            at = end + 1;
            continue;
        }
        if (c === '{') {
            const prelude = out.slice(Math.max(out.lastIndexOf('{'), out.lastIndexOf('}'),
                                               out.lastIndexOf(';')) + 1);
            blocks.push(!/^@(media|supports|layer|container|document)\b/.test(prelude));
        }
        if (c === '}') {
            blocks.pop();
            if (out.endsWith(';'))
                out = out.slice(0, -1);
        }
        out += c;
        at++;
    }
    return out === '' ? '' : `${out}\n`;
}

async function minifyJs(text) {
    // Debian's terser, found as Emscripten's tools find their modules.
    const require = createRequire(import.meta.url);
    const paths = [...(process.env.NODE_PATH || '').split(':').filter(Boolean), '/usr/share/nodejs'];
    const { minify } = require(require.resolve('terser', { paths }));
    const result = await minify(text, {
        ecma: 2017,
        toplevel: true,
        // Methods rather than function expressions in object literals: nothing here calls a
        // library function with new.
        compress: { passes: 2, unsafe_methods: true },
        mangle: { reserved: Shared },
        format: { comments: false },
    });
    return result.code;
}

async function main() {
    const [input, output] = process.argv.slice(2);
    if (!input || !output) {
        console.error('usage: node minify.mjs INPUT OUTPUT');
        return 2;
    }
    const text = readFileSync(input, 'utf8');
    const smaller = input.endsWith('.css') ? minifyCss(text) : await minifyJs(text);
    // In place too: a build that stops halfway leaves the input whole.
    writeFileSync(`${output}.part`, smaller);
    renameSync(`${output}.part`, output);
    return 0;
}

// The tests import minifyCss alone.
if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href)
    process.exitCode = await main();
