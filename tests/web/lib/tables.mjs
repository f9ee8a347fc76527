// The tables under tests/data, by the rules that the C++ and Python readers follow too: rows
// of tab-separated fields; "#" comments and blank lines skipped; the first other line names
// exactly the columns the reader asks for; every row has that many fields; \r, \n, \t and \\
// are the only escapes; in a keyed table the first field names its row once.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const DATA_DIR = path.resolve(here, '../../data');

const ESCAPES = { r: '\r', n: '\n', t: '\t', '\\': '\\' };

function unescape(field, table) {
    return field.replace(/\\(.?)/gs, (all, c) => {
        if (!(c in ESCAPES))
            throw new Error(`${table}: unknown escape \\${c} in ${JSON.stringify(field)}`);
        return ESCAPES[c];
    });
}

// The rows of a table's text below its header, each a list of fields.
export function parseTable(text, table, columns, { keyed = false } = {}) {
    const lines = text.split('\n').map(line => line.replace(/\r$/, '')).filter(line => line && !line.startsWith('#'));
    if (!lines.length)
        throw new Error(`${table}: no header`);
    const [header, ...body] = lines;
    if (header !== columns.join('\t'))
        throw new Error(`${table}: the header is ${JSON.stringify(header)}, expected ${JSON.stringify(columns.join('\t'))}`);
    const names = new Set();
    return body.map(line => {
        let fields = line.split('\t');
        if (fields.length !== columns.length)
            throw new Error(`${table}: ${JSON.stringify(line)} has ${fields.length} fields, the header ${columns.length}`);
        fields = fields.map(field => unescape(field, table));
        if (keyed) {
            if (names.has(fields[0]))
                throw new Error(`${table}: ${JSON.stringify(fields[0])} names two rows`);
            names.add(fields[0]);
        }
        return fields;
    });
}

export function readTable(name, columns, options) {
    return parseTable(fs.readFileSync(path.join(DATA_DIR, name), 'utf8'), name, columns, options);
}
