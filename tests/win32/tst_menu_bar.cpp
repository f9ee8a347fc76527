// The menu bar is made whole, or the window isn't made and the system's reason is told.
#include "MenuBar.h"

#include <doctest/doctest.h>

#include <string>

namespace {

std::wstring captionAt(HMENU menu, int at)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(at), text, 64, MF_BYPOSITION);
    return text;
}

} // namespace

TEST_CASE("the menu bar holds its items in order, with their ids and captions")
{
    DWORD error = ERROR_INVALID_FUNCTION;
    HMENU menu = createMenuBar({{11, L"やめる(&Y)"}, {12, L"ちょさくけん"}}, error);
    REQUIRE(menu != nullptr);
    CHECK(error == ERROR_SUCCESS);
    CHECK(GetMenuItemCount(menu) == 2);
    CHECK(GetMenuItemID(menu, 0) == 11);
    CHECK(GetMenuItemID(menu, 1) == 12);
    CHECK(captionAt(menu, 0) == L"やめる(&Y)");
    CHECK(captionAt(menu, 1) == L"ちょさくけん");
    DestroyMenu(menu);
}

TEST_CASE("a menu or an item that can't be made gives no menu and the system's reason")
{
    DWORD error = ERROR_SUCCESS;
    CHECK(createMenuBar({{11, L"a"}}, error, [] {
              SetLastError(ERROR_NOT_ENOUGH_MEMORY);
              return HMENU{};
          }) == nullptr);
    CHECK(error == ERROR_NOT_ENOUGH_MEMORY);

    // A handle that no longer names a menu: the first item fails.
    error = ERROR_SUCCESS;
    CHECK(createMenuBar({{11, L"a"}, {12, L"b"}}, error, [] {
              HMENU gone = CreateMenu();
              DestroyMenu(gone);
              return gone;
          }) == nullptr);
    CHECK(error != ERROR_SUCCESS);
}
