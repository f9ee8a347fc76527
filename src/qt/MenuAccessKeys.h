// Whether the menu bar gives its items automatic access keys, as on double-byte locales.
#pragma once

// The locale is the first set of LC_ALL, LC_MESSAGES and LANG; Japanese, Chinese and Korean
// use double-byte characters.
bool localeWantsAccessKeys(const char *lcAll, const char *lcMessages, const char *lang);
bool localeWantsAccessKeys();
