// Reads the running game from inside its Wine prefix, for the real-window tests: texts,
// visibility, enabled state, focus, the menu and the boxes, none of which pixels can tell.
// It answers one command a line on standard input with one line of JSON:
//   state             the main window, its controls, the focus and every box of the game
//   hold PATH         opens PATH sharing nothing, as another program could
//   release           closes what `hold` opened
//   syscommand maximize|restore|close   what the title bar's buttons do
#include "Utf16.h"
#include "Win32.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::wstring &text)
{
    std::string out = "\"";
    for (char c : narrow(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring classOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

std::string rect(const RECT &r)
{
    // Appended piece by piece: GCC 12 takes "[" + std::string for an overlapping copy.
    std::string out(1, '[');
    for (long value : {r.left, r.top, r.right - r.left, r.bottom - r.top}) {
        if (out.size() > 1)
            out += ',';
        out += std::to_string(value);
    }
    return out + "]";
}

std::string screenRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return rect(r);
}

std::string children(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::string out = "[";
    for (HWND child : found) {
        if (out.size() > 1)
            out += ",";
        out += "{\"id\":" + std::to_string(GetDlgCtrlID(child)) +
               ",\"class\":" + quoted(classOf(child)) + ",\"text\":" + quoted(textOf(child)) +
               ",\"visible\":" + (IsWindowVisible(child) ? "true" : "false") +
               ",\"enabled\":" + (IsWindowEnabled(child) ? "true" : "false") +
               ",\"rect\":" + screenRect(child) + "}";
    }
    return out + "]";
}

std::string menu(HWND window)
{
    HMENU bar = GetMenu(window);
    std::string out = "[";
    const int count = bar != nullptr ? GetMenuItemCount(bar) : 0;
    for (int item = 0; item < count; ++item) {
        wchar_t caption[256] = {};
        GetMenuStringW(bar, static_cast<UINT>(item), caption, 256, MF_BYPOSITION);
        MENUBARINFO info{};
        info.cbSize = sizeof info;
        GetMenuBarInfo(window, OBJID_MENU, item + 1, &info);
        if (item > 0)
            out += ",";
        out += "{\"text\":" + quoted(caption) + ",\"rect\":" + rect(info.rcBar) + "}";
    }
    return out + "]";
}

std::string state()
{
    HWND main = FindWindowW(L"TForm12", nullptr);
    if (main == nullptr)
        return "{\"window\":null}";
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(main, &process);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(thread, &gui);

    RECT client{};
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    std::string out = "{\"window\":{\"title\":" + quoted(textOf(main)) +
                      ",\"rect\":" + screenRect(main) + ",\"client\":[" + std::to_string(origin.x) +
                      "," + std::to_string(origin.y) + "," + std::to_string(client.right) + "," +
                      std::to_string(client.bottom) +
                      "],\"zoomed\":" + (IsZoomed(main) ? "true" : "false") +
                      ",\"iconic\":" + (IsIconic(main) ? "true" : "false") +
                      ",\"enabled\":" + (IsWindowEnabled(main) ? "true" : "false") +
                      ",\"dpi\":" + std::to_string(GetDpiForWindow(main)) + "}";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
    out += ",\"work\":" + rect(monitor.rcWork) + ",\"monitor\":" + rect(monitor.rcMonitor);
    out += ",\"controls\":" + children(main);
    out += ",\"menu\":" + menu(main);
    const HWND focus = gui.hwndFocus;
    out += ",\"focus\":";
    if (focus == nullptr)
        out += "null";
    else if (focus == main)
        out += "\"window\"";
    else if (GetParent(focus) == main)
        out += std::to_string(GetDlgCtrlID(focus));
    else
        out += quoted(classOf(focus) + L":" + textOf(focus));
    out += ",\"active\":" + std::string(gui.hwndActive == main ? "\"window\"" : "null");

    struct Search {
        DWORD thread;
        HWND main;
        std::vector<HWND> boxes;
    } search{thread, main, {}};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto *s = reinterpret_cast<Search *>(data);
            if (window != s->main && IsWindowVisible(window) &&
                GetWindowThreadProcessId(window, nullptr) == s->thread)
                s->boxes.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    out += ",\"boxes\":[";
    for (std::size_t i = 0; i < search.boxes.size(); ++i) {
        HWND box = search.boxes[i];
        if (i > 0)
            out += ",";
        out += "{\"title\":" + quoted(textOf(box)) + ",\"class\":" + quoted(classOf(box)) +
               ",\"rect\":" + screenRect(box) +
               ",\"active\":" + (gui.hwndActive == box ? "true" : "false") +
               ",\"controls\":" + children(box) + "}";
    }
    return out + "]}";
}

HANDLE held = INVALID_HANDLE_VALUE;

std::string hold(const std::wstring &path)
{
    held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    return held == INVALID_HANDLE_VALUE ? "{\"held\":false}" : "{\"held\":true}";
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string answer;
        if (line == "state")
            answer = state();
        else if (line.rfind("syscommand ", 0) == 0) {
            HWND main = FindWindowW(L"TForm12", nullptr);
            const std::string what = line.substr(11);
            const WPARAM command = what == "maximize" ? SC_MAXIMIZE
                                   : what == "close"  ? SC_CLOSE
                                                      : SC_RESTORE;
            PostMessageW(main, WM_SYSCOMMAND, command, 0);
            answer = "{\"posted\":true}";
        } else if (line.rfind("hold ", 0) == 0)
            answer = hold(widen(line.substr(5)));
        else if (line == "release") {
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
            held = INVALID_HANDLE_VALUE;
            answer = "{\"released\":true}";
        } else
            answer = "{\"error\":\"unknown command\"}";
        std::cout << answer << std::endl;
    }
    return 0;
}
