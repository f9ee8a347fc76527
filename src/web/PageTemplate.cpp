/*
 * Fills a template's @NAME@ marks in a single pass and escapes texts for HTML or JSON. The filling
 * copies the plain text between marks and looks each name up in the caller's list, where the first
 * match wins. It escapes nothing itself, so a value that needs escaping must already have been
 * through the function that suits the output.
 */
#include "PageTemplate.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

std::string PageTemplate::escapedForHtml(std::string_view text)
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

std::string PageTemplate::escapedForJson(std::string_view text)
{
    std::string out;
    // The control test compares as unsigned: UTF-8 bytes above 0x7f are negative where char is
    // signed, and would otherwise be escaped as control characters.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[7];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PageTemplate::filled(std::string_view page,
                                 const std::vector<std::pair<std::string, std::string>> &values)
{
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t open = page.find('@', at);
        // Without another "@", open is npos and substr stops at the page's end, so the tail is
        // copied before the return.
        out.append(page.substr(at, open - at));
        if (open == std::string_view::npos)
            return out;
        const std::size_t close = page.find('@', open + 1);
        if (close == std::string_view::npos)
            throw std::invalid_argument("an \"@\" that starts no name");
        const std::string_view name = page.substr(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto &known) { return known.first == name; });
        if (value == values.end())
            throw std::invalid_argument("@" + std::string(name) + "@ names no known value");
        out += value->second;
        at = close + 1;
    }
}
