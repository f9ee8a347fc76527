/*
 * Appends each item as a text command to a fresh menu, stopping at the first failure.
 */
#include "MenuBar.h"

HMENU createMenuBar(const std::vector<MenuItem> &items, DWORD &error, MenuMaker make)
{
    error = ERROR_SUCCESS;
    HMENU menu = make();
    if (menu == nullptr) {
        error = GetLastError();
        return nullptr;
    }
    for (const MenuItem &item : items) {
        if (!AppendMenuW(menu, MF_STRING, item.id, item.caption.c_str())) {
            // Read before DestroyMenu, which could overwrite the thread's last error.
            error = GetLastError();
            DestroyMenu(menu);
            return nullptr;
        }
    }
    return menu;
}
