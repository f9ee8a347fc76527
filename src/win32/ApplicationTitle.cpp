// The shared rule, with the system's lower-casing.
#include "ApplicationTitle.h"

#include "ApplicationTitleRule.h"
#include "Utf16.h"
#include "Win32.h"

std::wstring applicationTitleFor(std::wstring_view programPath)
{
    return widen(
        applicationTitleFor(narrow(programPath), [](std::string_view text, std::string &into) {
            std::wstring wide = widen(text);
            CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
            into += narrow(wide);
        }));
}

std::wstring applicationTitle()
{
    // A path may be longer than MAX_PATH; the call says so only by filling the buffer.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return applicationTitleFor(path);
        }
        path.resize(path.size() * 2);
    }
}
