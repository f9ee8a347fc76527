// What the game must show, read from the tables under tests/data that every platform's tests
// share: the texts, the window's places, the test pictures' colours and the routes.
import { readTable } from './tables.mjs';

// Each name to its texts, in order: one for a single text, several for a list.
export const TEXTS = (() => {
    const texts = {};
    for (const [name, text] of readTable('texts.tsv', ['name', 'text']))
        (texts[name] ??= []).push(text);
    return texts;
})();

function one(name) {
    const texts = TEXTS[name];
    if (!texts || texts.length !== 1)
        throw new Error(`texts.tsv has ${texts ? texts.length : 'no'} rows named ${name}, expected one`);
    return texts[0];
}

function list(name, length) {
    const texts = TEXTS[name];
    if (!texts || texts.length !== length)
        throw new Error(`texts.tsv has ${texts ? texts.length : 'no'} rows named ${name}, expected ${length}`);
    return texts;
}

export const STORY = {
    title: one('title'), startLine: one('start_line'), call: one('call_caption'),
    n1: one('quit_item'), n2: one('credits_item'), n1Key: one('quit_key'), n2Key: one('credits_key'),
    credits: one('credits'), creditsTitle: one('credits_title'), appTitle: one('app_title'),
    greetings: list('greetings', 3), introductions: list('introductions', 3), calls: list('calls', 9),
    blank: one('blank'), dots: one('dots'), bye: one('bye'), neglected: one('neglected'),
    eatenFarewell: one('eaten_caption'),
    talk: one('talk_caption'), touch: one('touch_caption'), boil: one('boil_caption'), eat: one('eat_caption'),
    alarmCaption: one('alarm_caption'), fallen: one('aftermath_caption'),
    talkPictures: list('talk_pictures', 3).map(Number), talkLines: list('talk_lines', 10),
    boilingLines: list('boiling_lines', 4), cooked: one('cooked_line'), reactions: list('reactions', 4),
    alarmLine: one('alarm_line'), stirring: one('stirring_line'),
    alarmNotice: one('alarm_notice'), cookedNotice: one('cooked_notice'), eatenNotice: one('eaten_notice'),
};
// As a box shows it: CR CR is one line break and one empty line.
STORY.creditsShown = STORY.credits.replace(/\r\n?/g, '\n');

// The window's places, each as { left, top, width, height } where the table gives four numbers.
export const LAYOUT = (() => {
    const numbers = Object.fromEntries(readTable('layout.tsv', ['name', 'numbers'], { keyed: true }).map(([name, values]) => [name, values.split(' ').map(Number)]));
    const rect = name => {
        const [left, top, width, height] = numbers[name];
        return { left, top, width, height };
    };
    const [width, height] = numbers.client;
    return {
        client: { width, height },
        Image1: rect('Image1'), labelLeft: numbers.meslabel[0], labelTop: numbers.meslabel[1],
        Button1: rect('Button1'), Button2: rect('Button2'), Button3: rect('Button3'),
        fontPixels: numbers.font_pixels[0], shake: numbers.shake, shakePause: numbers.shake_pause_ms[0],
    };
})();

// Picture number to [red, green, blue].
export const COLOURS = Object.fromEntries(readTable('colours.tsv', ['picture', 'rgb'], { keyed: true }).map(([n, rgb]) => [Number(n), rgb.split(' ').map(Number)]));

// The routes, by name, in the table's order; see the header of routes.tsv for the language.
export const ROUTES = (() => {
    const routes = new Map();
    const columns = ['name', 'route', 'line', 'buttons', 'picture', 'box', 'also'];
    for (const [name, route, line, buttons, picture, box, also] of readTable('routes.tsv', columns, { keyed: true })) {
        routes.set(name, { name, route: route === '-' ? [] : route.split(' '), line, buttons, picture, box,
                           also: also === '-' ? [] : also.split(' ') });
    }
    return routes;
})();

// A text named in a route's cell.
export function named(name) {
    const texts = TEXTS[name];
    if (!texts)
        throw new Error(`routes.tsv names ${JSON.stringify(name)}, which texts.tsv doesn't hold`);
    return texts;
}
