// Writes the site's static files from their templates at build time, so that the page's
// title, first texts and places come from the same figures as the window's, and the page's
// security policy allows its own first script by that script's hash.
//   make_page TEMPLATE OUTPUT ENGINE BOOTSTRAP
#include "FormLayout.h"
#include "FormTexts.h"
#include "PageTemplate.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string px(int value) { return std::to_string(value) + "px"; }

std::string place(const FormLayout::Rect &rect)
{
    return "left:" + px(rect.left) + ";top:" + px(rect.top) + ";width:" + px(rect.width) +
           ";height:" + px(rect.height);
}

// Run by node, whose own digest the browser's check will match byte for byte.
EM_JS(void, sha256Base64, (const char *text, char *out, int size), {
    const digest = require('crypto').createHash('sha256').update(UTF8ToString(text), 'utf8');
    stringToUTF8(digest.digest('base64'), out, size);
});

std::string policyHash(const std::string &script)
{
    std::array<char, 64> digest{};
    sha256Base64(script.c_str(), digest.data(), static_cast<int>(digest.size()));
    return std::string("sha256-") + digest.data();
}

std::string readFile(const char *name)
{
    std::ifstream in(name);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::cerr << "make_page: cannot read " << name << "\n";
        std::exit(1);
    }
    return buffer.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr << "usage: make_page TEMPLATE OUTPUT ENGINE BOOTSTRAP\n";
        return 2;
    }
    using namespace FormLayout;
    // As the build minified it, byte for byte: the hash is of exactly what the page holds.
    const std::string bootstrap = readFile(argv[4]);
    // The manifest is JSON; the page is HTML, and so is the stylesheet as far as its texts go:
    // it has none.
    const std::string output = argv[2];
    const bool json = output.ends_with(".webmanifest");
    const auto escaped = json ? PageTemplate::escapedForJson : PageTemplate::escapedForHtml;
    const std::vector<std::pair<std::string, std::string>> values = {
        {"TITLE", escaped(FormTexts::Title)},
        {"START_LINE", escaped(FormTexts::StartLine)},
        {"BUTTON3_CAPTION", escaped(FormTexts::Button3Caption)},
        {"N1_CAPTION", escaped(FormTexts::N1Caption)},
        {"N2_CAPTION", escaped(FormTexts::N2Caption)},
        {"CLIENT", "width:" + px(ClientWidth) + ";height:" + px(ClientHeight)},
        {"IMAGE1", place(Image1)},
        {"IMAGE1_WIDTH", std::to_string(Image1.width)},
        {"IMAGE1_HEIGHT", std::to_string(Image1.height)},
        {"MESLABEL", "left:" + px(LabelLeft) + ";top:" + px(LabelTop)},
        {"BUTTON1", place(FormLayout::Button1)},
        {"BUTTON2", place(FormLayout::Button2)},
        {"BUTTON3", place(FormLayout::Button3)},
        {"ENGINE", escaped(argv[3])},
        {"BOOTSTRAP", bootstrap},
        {"BOOTSTRAP_HASH", policyHash(bootstrap)},
    };

    std::string page;
    try {
        page = PageTemplate::filled(readFile(argv[1]), values);
    } catch (const std::invalid_argument &error) {
        std::cerr << "make_page: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    return out ? 0 : 1;
}
