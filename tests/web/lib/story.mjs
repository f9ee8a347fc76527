// The story's texts, read from the core's own sources so that the tests follow them.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE_ROOT = process.env.POTEMU_SOURCE_DIR || path.resolve(here, '../../..');

function unescape(literal) {
    const escapes = { n: '\n', r: '\r', t: '\t', '\\': '\\', '"': '"', "'": "'" };
    return literal.replace(/\\(.)/g, (_, c) => escapes[c] ?? c);
}

function literals(text) {
    return [...text.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map(m => unescape(m[1]));
}

function read(relative) {
    return fs.readFileSync(path.join(SOURCE_ROOT, relative), 'utf8');
}

// `constexpr ... kName = "..."` and `constexpr std::array<...> kName = { ... };`
function constants(source) {
    const found = {};
    for (const m of source.matchAll(/constexpr\s+[^=;]*?\b(\w+)\s*=\s*("(?:[^"\\]|\\.)*"|\{[^;]*\})\s*;/g))
        found[m[1]] = m[2].startsWith('"') ? literals(m[2])[0] : literals(m[2]);
    return found;
}

function load() {
    const play = constants(read('src/play/Play.cpp'));
    const layout = constants(read('src/play/FormTexts.h'));
    const descriptions = {};
    const table = read('src/picture/PictureDescriptions.cpp');
    for (const m of table.matchAll(/\{"(potemu\d\d\.bmp)",\s*"([^"]*)"\}/g))
        descriptions[m[1]] = m[2];
    // The lines that only the handlers spell out, not in a table of their own.
    const inline = literals(read('src/play/Play.cpp'));
    const need = ['煮る', 'たべる', 'たべごろだね', 'ごちそうさま', 'ぐつぐつ', '！', 'たいへん！',
                  'ぽてむが…', 'おはなしする', 'さわる', 'みんなぽてむをたべよう！'];
    for (const text of need) {
        if (!inline.includes(text))
            throw new Error(`src/play/Play.cpp no longer says ${JSON.stringify(text)}`);
    }
    const texts = {
        blank: play.kBlank, dots: play.kDots, bye: play.kBye, neglected: play.kNeglected,
        greetings: play.kGreetings, introductions: play.kIntroductions,
        talkLines: play.kTalkLines, boilingLines: play.kBoilingLines, cooked: play.kCookedLine,
        reactions: play.kReactionLines,
        talkPictures: play.kTalkPictures.map(name => Number(name.match(/(\d\d)\.bmp/)[1])),
        title: layout.Title, startLine: layout.StartLine, call: layout.Button3Caption,
        n1: layout.N1Caption, n2: layout.N2Caption, credits: layout.Credits,
        descriptions,
    };
    for (const [name, value] of Object.entries(texts)) {
        if (value === undefined || (Array.isArray(value) && value.length === 0))
            throw new Error(`can't read ${name} from the story's sources under ${SOURCE_ROOT}`);
    }
    texts.calls = texts.greetings.flatMap(g => texts.introductions.map(i => g + texts.blank + i));
    // As a box shows it: CR CR is one line break and one empty line.
    texts.creditsShown = texts.credits.replace(/\r\n?/g, '\n');
    texts.alarmCaption = texts.reactions[3];
    return texts;
}

export const STORY = load();

export function readLayout() {
    const source = read('src/play/FormLayout.h');
    const rect = name => {
        const m = source.match(new RegExp(`Rect\\s+${name}\\{(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)\\}`));
        return m && { left: +m[1], top: +m[2], width: +m[3], height: +m[4] };
    };
    const number = name => Number(source.match(new RegExp(`int\\s+${name}\\s*=\\s*(\\d+)`))[1]);
    return {
        client: { width: number('ClientWidth'), height: number('ClientHeight') },
        Image1: rect('Image1'), labelLeft: number('LabelLeft'), labelTop: number('LabelTop'),
        Button1: rect('Button1'), Button2: rect('Button2'), Button3: rect('Button3'),
        fontPixels: number('FontPixels'),
    };
}
