// The menu items' captions. Neither has a letter that could serve as an access key, so where
// the platform wants access keys each gets one after it, in parentheses; the platform decides
// whether it does, and draws the key its own way.
#pragma once

#include <string>
#include <string_view>

enum class Control;

// "やめる", "(", 'Y' and ")"; without an access key "やめる", "", 0 and "".
struct MenuCaption {
    const char *text;
    const char *open;
    char accessKey;
    const char *close;
};

// For N1 or N2.
MenuCaption menuCaption(Control item, bool withAccessKey);

// The caption as one text, with `mark` before its key: "やめる(&Y)" for the mark "&".
std::string markedCaption(const MenuCaption &caption, std::string_view mark);
