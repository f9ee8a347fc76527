// Runs a link with -sASYNCIFY_ADVISE=1 and fails it when a function that Binaryen says may
// reach a suspension is in neither list: the instrumented one, or the one of functions known
// never to suspend. A new way to a pause, a box or a fetch then stops the build, by name,
// instead of corrupting the stack at run time.
//   node asyncify-advice.mjs LISTS -- LINK COMMAND...
// LISTS holds three lines, "suspending=", "never=" and "waiting=" (the imports that suspend),
// each a comma-separated list of names, where * stands for any run of characters.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const [listsFile, dash, ...command] = process.argv.slice(2);
if (!listsFile || dash !== '--' || command.length === 0) {
    console.error('usage: node asyncify-advice.mjs LISTS -- LINK COMMAND...');
    process.exit(2);
}

const lists = {};
for (const line of readFileSync(listsFile, 'utf8').split('\n')) {
    const at = line.indexOf('=');
    if (at > 0)
        lists[line.slice(0, at).trim()] = line.slice(at + 1).split(',').map((s) => s.trim()).filter(Boolean);
}

const pattern = (glob) =>
    new RegExp(`^${glob.replace(/[.+?^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*')}$`);
const suspending = (lists.suspending || []).map(pattern);
const never = (lists.never || []).map(pattern);
const waiting = new Set(lists.waiting || []);
if (suspending.length === 0) {
    console.error(`${listsFile}: no suspending functions listed`);
    process.exit(2);
}

// Binaryen's threads write their advice at once and can cut a line inside a name, which
// would then name a function that doesn't exist: one thread writes it all.
const link = spawnSync(command[0], command.slice(1), {
    encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, BINARYEN_CORES: '1' } });
if (link.error) {
    console.error(`${command[0]}: ${link.error.message}`);
    process.exit(1);
}
const said = `${link.stdout}\n${link.stderr}`;
if (link.status !== 0) {
    process.stdout.write(said);
    process.exit(link.status || 1);
}

// Each "[asyncify] " starts a line of its own, and every line names one function. Names
// escape their punctuation as \XX.
const unescape = (name) =>
    name.replace(/\\([0-9a-f]{2})/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
const advised = new Map();
for (const line of said.replace(/\[asyncify\] /g, '\n').split('\n')) {
    const found = /^(.+?) can change the state due to (.+)$/.exec(line.trim());
    if (found)
        advised.set(unescape(found[1]), found[2] === 'initial scan' ? 'an indirect call' : unescape(found[2]));
}
if (advised.size === 0) {
    console.error('asyncify-advice: the link gave no advice; was -sASYNCIFY_ADVISE=1 passed?');
    process.exit(1);
}

// A body that Binaryen merged out of several alike functions is named after the first of
// them; the instrumented list must name it as it is, but it waits no more than they do.
const merged = (name) => name.replace(/^byn\$mgfn-shared\$/, '');
const instrumented = (name) => suspending.some((p) => p.test(name));
// What calls a waiting import, or an instrumented function, waits itself, whatever the other
// list says.
const waits = (reason) => waiting.has(reason) || instrumented(reason);
const missing = [...advised].filter(([name, reason]) => !instrumented(name) &&
    (waits(reason) || !never.some((p) => p.test(merged(name))))).map(([name, reason]) =>
    `${name}  (because of ${reason})`).sort();
if (missing.length > 0) {
    console.error('Asyncify may suspend in these functions, which the instrumented list misses ' +
                  '(add them to it, or to the never-suspending list if they never wait):');
    for (const name of missing)
        console.error(`    ${name}`);
    process.exit(1);
}
console.log(`asyncify-advice: all ${advised.size} advised functions are listed`);
