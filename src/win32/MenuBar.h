// The window's menu bar, made whole or not at all.
#pragma once

#include "Win32.h"

#include <string>
#include <vector>

struct MenuItem {
    UINT id;
    std::wstring caption;
};

using MenuMaker = HMENU (*)();

// A menu bar from `make` (CreateMenu, but in tests) holding `items` in order. Null when the
// menu or any item can't be made, with the system's reason in `error`; a menu half made is
// destroyed.
HMENU createMenuBar(
    const std::vector<MenuItem> &items, DWORD &error, MenuMaker make = [] { return CreateMenu(); });
