// Double-byte locales want access keys, which MenuCaption gives the menu's items.
#include "MenuAccessKeys.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool localeWantsAccessKeys(const char *lcAll, const char *lcMessages, const char *lang)
{
    const char *locale = nullptr;
    for (const char *candidate : {lcAll, lcMessages, lang}) {
        // An empty variable counts as unset: an empty LC_ALL lets LANG=ja_JP.UTF-8 through if
        // LC_MESSAGES is unset too, while LC_ALL=C decides alone.
        if (candidate != nullptr && *candidate != '\0') {
            locale = candidate;
            break;
        }
    }
    if (locale == nullptr)
        return false;
    for (const char *language : {"ja", "zh", "ko"}) {
        // The language code must end after two letters, so ja_JP matches and kok_IN doesn't; once
        // both letters match, locale[2] is at worst the terminator.
        if (std::strncmp(locale, language, 2) == 0 &&
            (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@'))
            return true;
    }
    return false;
}

bool localeWantsAccessKeys()
{
    return localeWantsAccessKeys(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}
