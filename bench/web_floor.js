// The web game's floor: the built site with every <script> element taken out, and without
// its code. What is left, the HTML, the stylesheets, the icons and the manifest, is what
// any page showing this window has to load, so the site's figures are set against it.
//   node bench/web_floor.js SITE_DIR FLOOR_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function withoutScripts(html) {
    const floor = html.replace(/<script\b[^>]*>[\s\S]*?<\/script\s*>/gi, '');
    // A script the pattern missed would make the floor run code, and flatter the site.
    if (/<script\b/i.test(floor))
        throw new Error('the floor still holds a <script>');
    return floor;
}

function makeFloor(site, floor) {
    fs.rmSync(floor, { recursive: true, force: true });
    fs.cpSync(site, floor, { recursive: true, filter: (name) => !/\.(m?js|wasm)$/i.test(name) });
    for (const name of fs.readdirSync(floor).filter((name) => /\.html$/i.test(name))) {
        const file = path.join(floor, name);
        fs.writeFileSync(file, withoutScripts(fs.readFileSync(file, 'utf8')));
    }
}

module.exports = { withoutScripts, makeFloor };

if (require.main === module) {
    const [site, floor] = process.argv.slice(2);
    if (!site || !floor) {
        console.error('usage: node bench/web_floor.js SITE_DIR FLOOR_DIR');
        process.exit(2);
    }
    makeFloor(site, floor);
}
