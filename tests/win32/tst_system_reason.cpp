// The system's words inside our own messages: trimmed to fit, and never the words for
// success where a call failed without saying why.
#include "SystemReason.h"

#include "Utf16.h"

#include <doctest/doctest.h>

#include <string>
#include <string_view>

TEST_CASE("the system's words end without a stop of their own, in English or in Japanese")
{
    // Japanese messages end with "。", which would read "…見つかりません。." after the prefix.
    for (DWORD error : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                        ERROR_SHARING_VIOLATION, ERROR_NOT_ENOUGH_MEMORY}) {
        CAPTURE(error);
        const std::wstring reason = widen(systemReason(error));
        REQUIRE(!reason.empty());
        CHECK(std::wstring_view(L"\r\n .\u3002").find(reason.back()) == std::wstring_view::npos);
    }
}

TEST_CASE("a window that can't be made is told in the system's words, or said to have none")
{
    struct Case {
        const char *what;
        DWORD error;
        std::string reason;
    };
    const Case cases[] = {
        {"no error left", ERROR_SUCCESS, "the system gave no reason"},
        {"out of memory", ERROR_NOT_ENOUGH_MEMORY, systemReason(ERROR_NOT_ENOUGH_MEMORY)},
        {"out of window handles", ERROR_NO_MORE_USER_HANDLES,
         systemReason(ERROR_NO_MORE_USER_HANDLES)},
    };
    for (const Case &c : cases) {
        CAPTURE(c.what);
        CHECK(creationFailure(c.error) == "Cannot create the window: " + c.reason + ".");
    }
    CHECK(creationFailure(ERROR_SUCCESS).find(systemReason(ERROR_SUCCESS)) == std::string::npos);
}
