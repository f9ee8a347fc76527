// Neither menu caption holds a letter that could serve as an access key, so on double-byte
// locales each gets one after it in parentheses.
#include "MenuAccessKeys.h"

#include <cstdlib>
#include <cstring>

bool localeWantsAccessKeys(const char *lcAll, const char *lcMessages, const char *lang)
{
    const char *locale = nullptr;
    for (const char *candidate : {lcAll, lcMessages, lang}) {
        if (candidate != nullptr && *candidate != '\0') {
            locale = candidate;
            break;
        }
    }
    if (locale == nullptr)
        return false;
    for (const char *language : {"ja", "zh", "ko"}) {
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

QString menuCaption(const QString &caption, QChar accessKey, bool withAccessKey)
{
    if (!withAccessKey)
        return caption;
    return caption + QStringLiteral("(&") + accessKey + QLatin1Char(')');
}
