// The stylesheet minifier that the site's build runs: what it leaves out must never change
// what a selector picks or what a value says.
//   node minify.mjs
import assert from 'node:assert/strict';
import { minifyCss } from '../../src/web/minify.mjs';

const ROWS = [
    ['a descendant combinator stays a space', '#client  button {\n    color: #000;\n}', '#client button{color:#000}'],
    ['a child combinator needs none', '#client > * { margin: 0 }', '#client>*{margin:0}'],
    ['a pseudo-class after a space is any descendant', '#a :hover { color: red }', '#a :hover{color:red}'],
    ['a pseudo-class on the element stays on it', 'a:hover, b::before { x: y }', 'a:hover,b::before{x:y}'],
    ['words of a value stay apart', 'p { border: 1px  solid\t#888; margin: 0 auto }', 'p{border:1px solid #888;margin:0 auto}'],
    ['a comment between two words is a space', 'p { margin: 0/* top */auto }', 'p{margin:0 auto}'],
    ['comments and the last semicolon go', '/* looks */\na { b: c; }\n/* end */', 'a{b:c}'],
    ['a string keeps its spaces and its comment-like text', 'p { font-family: "A  B /* c */", \'x; y\' }', 'p{font-family:"A  B /* c */",\'x; y\'}'],
    ['an escaped quote stays inside its string', 'p::before { content: "a\\" b" }', 'p::before{content:"a\\" b"}'],
    ['calc keeps the spaces around its operators', 'p { width: calc(100% - 2px + 1em) }', 'p{width:calc(100% - 2px + 1em)}'],
    ['an attribute selector keeps its value', '.box[data-kind="error"] .box-icon { x: url("boxes/error.svg") }',
     '.box[data-kind="error"] .box-icon{x:url("boxes/error.svg")}'],
    ['inside @media, rules keep their selectors\' spaces', '@media (max-width: 600px) {\n  #a :hover { color : red ; }\n}',
     '@media (max-width: 600px){#a :hover{color:red}}'],
    ['nothing stays nothing', '  /* only a comment */  ', ''],
];

let failed = 0;
for (const [what, input, expected] of ROWS) {
    try {
        assert.equal(minifyCss(input), expected === '' ? '' : `${expected}\n`);
        console.log(`ok   ${what}`);
    } catch (error) {
        failed++;
        console.log(`FAIL ${what}: ${error.message}`);
    }
}
process.exitCode = failed === 0 ? 0 : 1;
