// The shipped site's size budget: every page, stylesheet and script of the site and the wasm,
// raw and gzipped (-9, file by file, summed), as a visitor's first load fetches them.
//   node size.mjs --site build-web/site
// Prints each file's figures (brotli too, for the record) and fails naming every file when a
// total is over.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

const Budget = { raw: 90 * 1024, gzip: 28 * 1024 };
const Counted = /\.(html|css|js|mjs|wasm)$/;

// GNU gzip's own figure, as a server's precompressed file would be; -n keeps the name out.
function gzipSize(file) {
    const run = spawnSync('gzip', ['-9', '-n', '-c', file], { maxBuffer: 64 << 20 });
    if (run.error || run.status !== 0)
        throw new Error(`gzip ${file}: ${run.error ? run.error.message : run.stderr}`);
    return run.stdout.length;
}

function brotliSize(bytes) {
    return zlib.brotliCompressSync(bytes, { params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    } }).length;
}

function counted(dir, prefix = '') {
    return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
        const name = path.posix.join(prefix, entry.name);
        if (entry.isDirectory())
            return counted(path.join(dir, entry.name), name);
        return Counted.test(entry.name) ? [name] : [];
    }).sort();
}

function main() {
    const { values } = parseArgs({ options: { site: { type: 'string' } } });
    const site = path.resolve(values.site || '');
    if (!values.site || !fs.existsSync(path.join(site, 'index.html'))) {
        console.error(`no built site at ${site}: node size.mjs --site DIR`);
        return 2;
    }
    const names = counted(site);
    // A site without its engine would pass any budget.
    for (const needed of ['index.html', 'proj_potemu.js', 'proj_potemu.wasm']) {
        if (!names.includes(needed)) {
            console.error(`${site}: no ${needed}`);
            return 1;
        }
    }
    const rows = names.map((name) => {
        const file = path.join(site, name);
        const bytes = fs.readFileSync(file);
        return { name, raw: bytes.length, gzip: gzipSize(file), brotli: brotliSize(bytes) };
    });
    const total = { name: 'total', raw: 0, gzip: 0, brotli: 0 };
    for (const row of rows) {
        for (const key of ['raw', 'gzip', 'brotli'])
            total[key] += row[key];
    }
    const width = Math.max(...rows.map((row) => row.name.length), 5);
    const line = (row) => `${row.name.padEnd(width)} ${String(row.raw).padStart(8)} ` +
        `${String(row.gzip).padStart(8)} ${String(row.brotli).padStart(8)}`;
    console.log(`${'file'.padEnd(width)} ${'raw'.padStart(8)} ${'gzip -9'.padStart(8)} ${'brotli'.padStart(8)}`);
    rows.forEach((row) => console.log(line(row)));
    console.log(line(total));

    const over = ['raw', 'gzip'].filter((key) => total[key] > Budget[key]);
    for (const key of over) {
        console.error(`over budget: ${total[key]} B ${key}, ${total[key] - Budget[key]} B more than ` +
                      `${Budget[key]} B; by file: ` + rows.map((row) => `${row.name} ${row[key]} B`).join(', '));
    }
    if (over.length === 0)
        console.log(`within budget: ${Budget.raw - total.raw} B raw and ${Budget.gzip - total.gzip} B gzipped to spare`);
    return over.length === 0 ? 0 : 1;
}

process.exitCode = main();
