// The notice and error boxes are headed by the program file's name: the program gives itself
// no application name.
#include "ApplicationTitle.h"

#include "Win32.h"

std::wstring applicationTitleFor(std::wstring_view programPath)
{
    const auto slash = programPath.find_last_of(L"\\/");
    std::wstring_view name =
        slash == std::wstring_view::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring title(name);
    if (title.size() > 1)
        CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    return title;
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
