// The reading rules of the tables under tests/data, on small made-up tables, and every real
// table read by them. The C++ and Python readers' tests hold the same cases.
//   node tables-test.mjs
import assert from 'node:assert/strict';
import { parseTable } from './lib/tables.mjs';

const COLUMNS = ['name', 'text'];
const HEAD = '# a comment\n\nname\ttext\n';

// What reads, and what it reads as, keyed or not.
const SOUND = [
    ['comments and blank lines anywhere', `${HEAD}a\tone\n# more\n\nb\ttwo\n`, [['a', 'one'], ['b', 'two']]],
    ['lines ended by CR LF', 'name\ttext\r\na\tone\r\n', [['a', 'one']]],
    ['an empty last field', `${HEAD}a\t\n`, [['a', '']]],
    ['the four escapes', `${HEAD}a\t\\r\\n\\t\\\\x\n`, [['a', '\r\n\t\\x']]],
    ['a header alone', HEAD, []],
];

// What fails, keyed or not, and a part of what it says.
const FAULTS = [
    ['a column too few in the header', 'name\n', 'the header is "name"'],
    ['a column too many in the header', 'name\ttext\tmore\n', 'expected "name\\ttext"'],
    ['the columns in another order', 'text\tname\n', 'the header is'],
    ['no header: a row comes first', 'a\tone\n', 'the header is "a\\tone"'],
    ['nothing but comments', '# only\n', 'no header'],
    ['a row with a field too many', `${HEAD}a\tone\ttwo\n`, 'has 3 fields, the header 2'],
    ['a row with a field too few', `${HEAD}a\n`, 'has 1 fields, the header 2'],
    ['an unknown escape', `${HEAD}a\tC:\\x\n`, 'unknown escape \\x'],
    ['a backslash at the end', `${HEAD}a\tend\\\n`, 'unknown escape \\ in'],
];

const TWICE = `${HEAD}a\tone\nb\ttwo\na\tthree\n`;

const cases = [];
for (const [what, text, expected] of SOUND) {
    for (const keyed of [false, true])
        cases.push([`${what}${keyed ? ', keyed' : ''}`, () => assert.deepEqual(parseTable(text, 'fixture.tsv', COLUMNS, { keyed }), expected)]);
}
for (const [what, text, said] of FAULTS) {
    for (const keyed of [false, true]) {
        cases.push([`${what}${keyed ? ', keyed' : ''} fails`, () => assert.throws(() => parseTable(text, 'fixture.tsv', COLUMNS, { keyed }),
                                                                                    error => error.message.startsWith('fixture.tsv: ') && error.message.includes(said))]);
    }
}
cases.push(['a name twice in a list keeps both rows, in order',
            () => assert.deepEqual(parseTable(TWICE, 'fixture.tsv', COLUMNS), [['a', 'one'], ['b', 'two'], ['a', 'three']])]);
cases.push(['a name twice in a keyed table fails',
            () => assert.throws(() => parseTable(TWICE, 'fixture.tsv', COLUMNS, { keyed: true }), /^Error: fixture.tsv: "a" names two rows$/)]);
cases.push(['the real tables read', async () => {
    const { COLOURS, LAYOUT, ROUTES, TEXTS } = await import('./lib/story.mjs');
    assert.ok(ROUTES.size && Object.keys(TEXTS).length && LAYOUT.shake.length && Object.keys(COLOURS).length);
}]);

let failed = 0;
for (const [what, run] of cases) {
    try {
        await run();
        console.log(`ok   ${what}`);
    } catch (error) {
        failed++;
        console.log(`FAIL ${what}: ${error.message}`);
    }
}
process.exitCode = failed === 0 ? 0 : 1;
