// Writes the site's static files from their templates at build time, so that the page's
// title, first texts and places come from the same figures as the window's, and the page's
// security policy allows its own first script by that script's hash. With --codes, copies one
// of the engine's scripts with the numbers of the codes it shares with C++ set in, and with
// --codes-first, after a block of constants that defines them all.
//   make_page TEMPLATE OUTPUT ENGINE BOOTSTRAP
//   make_page --codes|--codes-first SCRIPT OUTPUT
#include "Dom.h"
#include "FormLayout.h"
#include "FormState.h"
#include "FormTexts.h"
#include "MiddleEnd.h"
#include "PageTemplate.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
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

// A code that its switch leaves out would be missing from the scripts: that fails the build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

const char *codeName(Control control)
{
    switch (control) {
    case Control::Button1:
        return "Button1";
    case Control::Button2:
        return "Button2";
    case Control::Button3:
        return "Button3";
    case Control::N1:
        return "N1";
    case Control::N2:
        return "N2";
    }
    return nullptr;
}

const char *codeName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Notice:
        return "Notice";
    case BoxKind::Information:
        return "Information";
    case BoxKind::Error:
        return "Error";
    }
    return nullptr;
}

const char *codeName(FetchOutcome outcome)
{
    switch (outcome) {
    case FetchOutcome::Arrived:
        return "Arrived";
    case FetchOutcome::HttpStatus:
        return "HttpStatus";
    case FetchOutcome::TooLarge:
        return "TooLarge";
    case FetchOutcome::TimedOut:
        return "TimedOut";
    case FetchOutcome::NetworkError:
        return "NetworkError";
    case FetchOutcome::OutOfMemory:
        return "OutOfMemory";
    }
    return nullptr;
}

#pragma GCC diagnostic pop

// The names by their numbers, which start at 0 and leave no gap: the page looks the controls'
// ids up by number. A code past the scan is missing, and a script that names it fails below.
template <typename Code> std::vector<std::string> codeNames(const char *type)
{
    std::vector<std::string> names;
    for (int value = 0; value < 256; ++value) {
        if (const char *name = codeName(static_cast<Code>(value))) {
            if (static_cast<std::size_t>(value) != names.size())
                throw std::invalid_argument(std::string(type) + "::" + name + " is " +
                                            std::to_string(value) + ", after a gap");
            names.emplace_back(name);
        }
    }
    return names;
}

struct CodeType {
    std::string name;
    std::vector<std::string> codes;
};

std::vector<CodeType> codeTypes()
{
    return {{"Control", codeNames<Control>("Control")},
            {"BoxKind", codeNames<BoxKind>("BoxKind")},
            {"FetchOutcome", codeNames<FetchOutcome>("FetchOutcome")}};
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const std::string &part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// The block of constants that the page's script opens with.
std::string codesBlock(const std::vector<CodeType> &types)
{
    std::string block =
        "// Written by make_page: the codes that C++ and the scripts share, numbered "
        "as C++ numbers them.\n";
    for (const CodeType &type : types) {
        std::vector<std::string> entries;
        for (std::size_t value = 0; value < type.codes.size(); ++value)
            entries.push_back(type.codes[value] + ": " + std::to_string(value));
        block += "const " + type.name + " = { " + joined(entries) + " };\n";
    }
    std::vector<std::string> ids;
    for (const std::string &name : types.front().codes)
        ids.push_back("'" + name + "'");
    return block + "// The controls' element ids, by their Control.\nconst Controls = [" +
           joined(ids) + "];\n";
}

// `script` with each Type.Name of a code replaced by its number, so that the shipped scripts hold
// no lookup of their own. Throws std::invalid_argument for a name that has no number.
std::string withCodesSetIn(const std::string &script, const std::vector<CodeType> &types)
{
    std::string names;
    for (const CodeType &type : types)
        names += (names.empty() ? "" : "|") + type.name;
    const std::regex use("\\b(" + names + ")\\.([A-Za-z_$][\\w$]*)");
    std::string out;
    auto last = script.cbegin();
    for (std::sregex_iterator at(script.begin(), script.end(), use), end; at != end; ++at) {
        const std::smatch &match = *at;
        const auto type = std::find_if(types.begin(), types.end(),
                                       [&](const CodeType &t) { return t.name == match.str(1); });
        const auto code = std::find(type->codes.begin(), type->codes.end(), match.str(2));
        if (code == type->codes.end())
            throw std::invalid_argument("no code " + match.str(0));
        out.append(last, match[0].first);
        out += std::to_string(code - type->codes.begin());
        last = match[0].second;
    }
    out.append(last, script.cend());
    return out;
}

int writeScript(const char *option, const char *input, const char *output)
{
    std::string script;
    try {
        const std::vector<CodeType> types = codeTypes();
        script = withCodesSetIn(readFile(input), types);
        if (std::string(option) == "--codes-first")
            script = codesBlock(types) + script;
    } catch (const std::invalid_argument &error) {
        std::cerr << "make_page: " << input << ": " << error.what() << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out << script;
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && (std::string(argv[1]) == "--codes" || std::string(argv[1]) == "--codes-first"))
        return writeScript(argv[1], argv[2], argv[3]);
    if (argc != 5) {
        std::cerr << "usage: make_page TEMPLATE OUTPUT ENGINE BOOTSTRAP\n"
                     "       make_page --codes|--codes-first SCRIPT OUTPUT\n";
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
    // The page shows the start state before the engine has come.
    std::vector<std::pair<std::string, std::string>> values = {
        {"TITLE", escaped(FormTexts::Title)},
        {"START_LINE", escaped(Start.line)},
        {"N1_CAPTION", escaped(FormTexts::N1Caption)},
        {"N2_CAPTION", escaped(FormTexts::N2Caption)},
        {"OK", escaped(FormTexts::Ok)},
        {"CLOSE_BOX", escaped(FormTexts::CloseBox)},
        {"ERROR_ICON", escaped(FormTexts::ErrorIcon)},
        {"INFORMATION_ICON", escaped(FormTexts::InformationIcon)},
        {"CLOSED", escaped(FormTexts::Closed)},
        {"RESTART", escaped(FormTexts::Restart)},
        {"STOPPED", escaped(FormTexts::Stopped)},
        {"NOT_LOADED", escaped(FormTexts::NotLoaded)},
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
    for (std::size_t at = 0; at < Start.captions.size(); ++at) {
        const std::string button = "BUTTON" + std::to_string(at + 1);
        values.emplace_back(button + "_CAPTION", escaped(Start.captions[at]));
        values.emplace_back(button + "_HIDDEN", Start.shown[at] ? "" : " hidden disabled");
    }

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
