// Writes the site's static files from their templates at build time, so that the page's
// title, first texts and places come from the same figures as the window's.
//   make_page TEMPLATE OUTPUT SCRIPT
#include "FormLayout.h"
#include "FormTexts.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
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

// The texts go into HTML and JSON; neither may see a markup character or a quote unescaped.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\\':
            out += "&#92;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: make_page TEMPLATE OUTPUT SCRIPT\n";
        return 2;
    }
    using namespace FormLayout;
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
        {"SCRIPT", argv[3][0] ? std::string("<script src=\"") + argv[3] + "\"></script>" : ""},
    };

    std::ifstream in(argv[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string page = buffer.str();
    if (!in) {
        std::cerr << "make_page: cannot read " << argv[1] << "\n";
        return 1;
    }
    for (const auto &[name, value] : values) {
        const std::string token = "@" + name + "@";
        for (auto at = page.find(token); at != std::string::npos;
             at = page.find(token, at + value.size()))
            page.replace(at, token.size(), value);
    }
    if (page.find('@') != std::string::npos) {
        std::cerr << "make_page: " << argv[1] << " names a value that isn't known\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    return out ? 0 : 1;
}
