// The engine's scripts take every number they share with C++ (a Control, a BoxKind, a
// FetchOutcome) from the constants that make_page writes, never as a literal of their own; and
// each function of the library carries, just above it, its declaration in Dom.h.
//   node codes.mjs [--page FILE] [--library FILE] [--dom FILE]
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

// Debian's acorn, which Emscripten's tools use too, from NODE_PATH or where Debian puts it.
const require = createRequire(import.meta.url);
function load(name) {
    for (const dir of [...(process.env.NODE_PATH || '').split(':').filter(Boolean), '/usr/share/nodejs']) {
        try {
            return require(path.join(dir, name));
        } catch {
            // Not there: the next place.
        }
    }
    return require(name);
}
const acorn = load('acorn');
const walk = load('acorn-walk');

const source = (name) => fileURLToPath(new URL(`../../src/web/${name}`, import.meta.url));
const CodeTypes = ['Control', 'BoxKind', 'FetchOutcome'];
// The page's script has no types: there a code goes by these names, as a variable, a parameter
// or a property.
const CodeNames = ['control', 'kind', 'outcome'];
// Lists indexed by a code.
const CodeLists = ['Controls'];

const parse = (text) => acorn.parse(text, { ecmaVersion: 2022, locations: true });

// A literal, or a choice between literals, is a bare number.
function bareNumbers(node) {
    if (!node)
        return [];
    if (node.type === 'Literal' && typeof node.value === 'number')
        return [node];
    if (node.type === 'UnaryExpression' && node.operator === '-')
        return bareNumbers(node.argument);
    if (node.type === 'ConditionalExpression')
        return [...bareNumbers(node.consequent), ...bareNumbers(node.alternate)];
    if (node.type === 'LogicalExpression')
        return [...bareNumbers(node.left), ...bareNumbers(node.right)];
    return [];
}

const Comparisons = new Set(['==', '===', '!=', '!==', '<', '<=', '>', '>=']);

// Every bare number where a code goes. `codeVariable(name)` says whether a variable of that name
// holds a code, `returnsCode(fn)` whether a function (and what it nests) returns one.
function findBareCodes(ast, { codeVariable, returnsCode = () => false }) {
    const found = [];
    const holdsCode = (node) =>
        (node.type === 'Identifier' && codeVariable(node.name)) ||
        (node.type === 'MemberExpression' && !node.computed && CodeNames.includes(node.property.name));
    const flag = (nodes, what) => {
        for (const node of nodes)
            found.push(`line ${node.loc.start.line}: ${node.raw} ${what}`);
    };
    // Which parameters of the file's own functions take a code, by their names.
    const codeParameters = new Map();
    walk.full(ast, (node) => {
        if (node.type === 'FunctionDeclaration')
            codeParameters.set(node.id.name, node.params.map((p) => p.type === 'Identifier' && codeVariable(p.name)));
    });
    walk.ancestor(ast, {
        BinaryExpression(node) {
            if (!Comparisons.has(node.operator))
                return;
            if (holdsCode(node.left))
                flag(bareNumbers(node.right), `compared with ${describe(node.left)}`);
            if (holdsCode(node.right))
                flag(bareNumbers(node.left), `compared with ${describe(node.right)}`);
        },
        SwitchStatement(node) {
            if (holdsCode(node.discriminant))
                flag(node.cases.flatMap((c) => bareNumbers(c.test)), `as a case of ${describe(node.discriminant)}`);
        },
        Property(node) {
            const key = node.key.type === 'Identifier' ? node.key.name : node.key.value;
            if (!node.computed && CodeNames.includes(key))
                flag(bareNumbers(node.value), `as ${key}`);
        },
        VariableDeclarator(node) {
            if (node.id.type === 'Identifier' && codeVariable(node.id.name))
                flag(bareNumbers(node.init), `as ${node.id.name}`);
        },
        AssignmentExpression(node) {
            if (holdsCode(node.left))
                flag(bareNumbers(node.right), `as ${describe(node.left)}`);
        },
        CallExpression(node) {
            const callee = node.callee;
            if (callee.type === 'Identifier' && codeParameters.has(callee.name)) {
                const takes = codeParameters.get(callee.name);
                node.arguments.forEach((arg, at) => {
                    if (takes[at])
                        flag(bareNumbers(arg), `passed to ${callee.name} for a code`);
                });
            }
            if (callee.type === 'MemberExpression' && callee.object.type === 'Identifier' &&
                CodeLists.includes(callee.object.name))
                flag(node.arguments.flatMap(bareNumbers), `as a place in ${callee.object.name}`);
        },
        MemberExpression(node) {
            if (node.computed && node.object.type === 'Identifier' && CodeLists.includes(node.object.name))
                flag(bareNumbers(node.property), `as a place in ${node.object.name}`);
        },
        ReturnStatement(node, ancestors) {
            if (ancestors.some((a) => /Function/.test(a.type) && returnsCode(a)))
                flag(bareNumbers(node.argument), 'returned for a code');
        },
        ArrowFunctionExpression(node, ancestors) {
            if (node.expression && ancestors.some((a) => /Function/.test(a.type) && returnsCode(a)))
                flag(bareNumbers(node.body), 'returned for a code');
        },
    });
    return found;
}

function describe(node) {
    return node.type === 'Identifier' ? node.name : `.${node.property.name}`;
}

// Dom.h's declarations by name: the return type, the parameters' types and names, and the
// declaration on one line as the library's comment must give it.
function declarations(header) {
    const found = new Map();
    const text = header.replace(/\/\/[^\n]*/g, '').replace(/\s+/g, ' ');
    const declaration = /([A-Za-z_][\w:]*(?: ?\*+)?) ?\b(potemu_\w+)\(([^)]*)\);/g;
    for (const [, type, name, list] of text.matchAll(declaration)) {
        const parameters = list.trim() === '' ? [] : list.split(',').map((p) => {
            const [, pType, pName] = p.trim().match(/^(.*?) ?\b(\w+)$/);
            return { type: pType, name: pName };
        });
        const line = `${type.endsWith('*') ? type : `${type} `}${name}(${list.trim()})`;
        found.set(name, { type, parameters, text: line });
    }
    return found;
}

const codeType = (type) => CodeTypes.find((t) => type.replace(/\W/g, ' ').split(' ').includes(t));

// The library's functions: each has its declaration as the comment just above it, and its
// parameters have the declaration's names.
function checkLibrary(text, header) {
    const problems = [];
    const comments = [];
    const ast = acorn.parse(text, { ecmaVersion: 2022, locations: true, onComment: comments });
    const declared = declarations(header);
    const typed = new Map();
    walk.simple(ast, {
        CallExpression(call) {
            if (call.callee.name !== 'mergeInto')
                return;
            for (const property of call.arguments[1].properties) {
                const name = property.key.name;
                if (property.value.type !== 'FunctionExpression' || name.startsWith('$'))
                    continue;
                const line = property.loc.start.line;
                const above = comments.find((c) => c.type === 'Line' && c.loc.start.line === line - 1);
                const declaration = declared.get(name);
                if (!declaration) {
                    problems.push(`${name}: not declared in Dom.h`);
                    continue;
                }
                if (!above || above.value.trim() !== declaration.text)
                    problems.push(`${name}, line ${line}: the comment above it is not "// ${declaration.text}"`);
                const params = property.value.params.map((p) => p.name);
                const cNames = declaration.parameters.map((p) => p.name);
                if (params.join() !== cNames.join())
                    problems.push(`${name}: parameters (${params.join(', ')}), declared (${cNames.join(', ')})`);
                typed.set(property.value, {
                    variables: declaration.parameters.filter((p) => codeType(p.type)).map((p) => p.name),
                    returns: Boolean(codeType(declaration.type)),
                });
            }
        },
    });
    // Here a code's variable is a parameter that the declaration gives a code's type.
    const found = [...typed].flatMap(([fn, { variables, returns }]) => findBareCodes(
        { type: 'Program', body: [{ type: 'ExpressionStatement', expression: fn }] },
        { codeVariable: (name) => variables.includes(name), returnsCode: (node) => node === fn && returns }));
    return [...problems, ...found];
}

function checkPage(text) {
    return findBareCodes(parse(text), { codeVariable: (name) => CodeNames.includes(name) });
}

// The rules on small made-up scripts: what counts as a bare code, and what doesn't.
const PAGE_CASES = [
    ['a kind compared with a literal', 'function f(kind) { return kind === 2; }', 1],
    ['a kind compared with its name', 'function f(kind) { return kind === BoxKind.Error; }', 0],
    ['a literal on the left', 'function f(control) { return 3 <= control; }', 1],
    ['an outcome as a literal, either way', 'const f = (s) => (s ? { outcome: 3 } : { outcome: 4, message: "" });', 2],
    ['an outcome by its name', 'const f = () => ({ outcome: FetchOutcome.TooLarge });', 0],
    ['a property read back', 'function f(got) { return got.outcome === 0; }', 1],
    ['a control passed as a literal', 'function press(control, repeated) {} press(2, false);', 1],
    ['other arguments stay free', 'function press(control, repeated) {} press(Control.N1, 1);', 0],
    ['a place in the controls by number', 'const b = Controls.slice(0, 3); const c = Controls[4];', 3],
    ['a place by the codes', 'const b = Controls.slice(Control.Button1, Control.Button3 + 1);', 0],
    ['a switch on a code', 'function f(kind) { switch (kind) { case 1: break; case BoxKind.Error: break; } }', 1],
    ['numbers that are no codes', 'function f(step, at) { return at < 0 ? step > 0 : at + 1; }', 0],
];
const LIBRARY_HEADER = `extern "C" {
void potemu_message_box(BoxKind kind, const char *title, const char *text);
FetchOutcome potemu_fetch(const char *name, double maxBytes, int *value, char **message);
int potemu_wants_access_keys();
}`;
const LIBRARY_CASES = [
    ['a returned literal, nested', `mergeInto(LibraryManager.library, {
    // FetchOutcome potemu_fetch(const char *name, double maxBytes, int *value, char **message)
    potemu_fetch: function (name, maxBytes, value, message) {
        return Asyncify.handleAsync(async () => { if (!value) return 5; return got.outcome; });
    },
});`, 1],
    ['a returned name', `mergeInto(LibraryManager.library, {
    // FetchOutcome potemu_fetch(const char *name, double maxBytes, int *value, char **message)
    potemu_fetch: function (name, maxBytes, value, message) { return FetchOutcome.OutOfMemory; },
});`, 0],
    ['an int that is no code', `mergeInto(LibraryManager.library, {
    // int potemu_wants_access_keys()
    potemu_wants_access_keys: function () { return x ? 1 : 0; },
});`, 0],
    ['a kind compared with a literal', `mergeInto(LibraryManager.library, {
    // void potemu_message_box(BoxKind kind, const char *title, const char *text)
    potemu_message_box: function (kind, title, text) { if (kind === 2) f(); },
});`, 1],
    ['no declaration above', `mergeInto(LibraryManager.library, {
    potemu_wants_access_keys: function () { return 0; },
});`, 1],
    ['another declaration above', `mergeInto(LibraryManager.library, {
    // int potemu_wants_access_keys(int)
    potemu_wants_access_keys: function () { return 0; },
});`, 1],
    ['parameters named otherwise', `mergeInto(LibraryManager.library, {
    // void potemu_message_box(BoxKind kind, const char *title, const char *text)
    potemu_message_box: function (kind, text, title) {},
});`, 1],
    ['not in the header', `mergeInto(LibraryManager.library, {
    // void potemu_other()
    potemu_other: function () {},
});`, 1],
];

function main() {
    const { values } = parseArgs({ options: {
        page: { type: 'string', default: source('page.js') },
        library: { type: 'string', default: source('library_potemu.js') },
        dom: { type: 'string', default: source('Dom.h') },
    } });
    let failed = 0;
    const check = (what, run) => {
        try {
            run();
            console.log(`ok   ${what}`);
        } catch (error) {
            failed++;
            console.log(`FAIL ${what}\n${error.message}`);
        }
    };
    for (const [what, text, count] of PAGE_CASES)
        check(`the rule: ${what}`, () => assert.equal(checkPage(text).length, count, checkPage(text).join('\n')));
    for (const [what, text, count] of LIBRARY_CASES) {
        check(`the library's rule: ${what}`, () => {
            const said = checkLibrary(text, LIBRARY_HEADER);
            assert.equal(said.length, count, said.join('\n'));
        });
    }
    check(`${values.page} names every code`, () => assert.deepEqual(checkPage(readFileSync(values.page, 'utf8')), []));
    check(`${values.library} names every code and declares every function`, () =>
        assert.deepEqual(checkLibrary(readFileSync(values.library, 'utf8'), readFileSync(values.dom, 'utf8')), []));
    console.log(failed ? `${failed} failed` : 'all passed');
    return failed ? 1 : 0;
}

process.exitCode = main();
