// FormatMessage's text ends with a line break and a full stop, which the messages bring
// themselves.
#include "SystemReason.h"

#include "FormTexts.h"
#include "Utf16.h"

#include <string_view>

std::string systemReason(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return FormTexts::SystemError + std::to_string(error);
    std::wstring reason(buffer, length);
    LocalFree(buffer);
    // Japanese messages end with "。".
    while (!reason.empty() &&
           std::wstring_view(L"\r\n .\u3002").find(reason.back()) != std::wstring_view::npos)
        reason.pop_back();
    return narrow(reason);
}

std::string creationFailure(DWORD error)
{
    // A window whose creation fails may leave no error, which would read as success.
    const std::string reason =
        error == ERROR_SUCCESS ? FormTexts::NoSystemReason : systemReason(error);
    return FormTexts::CannotCreateWindow + reason + ".";
}
