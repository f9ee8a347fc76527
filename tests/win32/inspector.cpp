// Reads the running game from inside its Wine prefix, for the real-window tests: texts,
// visibility, enabled state, focus, menu mode and the boxes, none of which pixels can tell;
// and it does to the game what Wine never does or a player can't. It answers one command a
// line on standard input with one line of JSON:
//   state             the main window, its controls, the focus and every box of the game
//   hold PATH         opens PATH sharing nothing, as another program could
//   release           closes what `hold` opened
//   syscommand maximize|restore|close   what the title bar's buttons do
//   label DPI         the label's row, from the label to the client area's right edge, as it
//                     should look: the label's text drawn whole in the window's bold font
//   dpichanged DPI LEFT TOP WIDTH HEIGHT   what Windows sends on a move to another scale
//   resize WIDTH HEIGHT   sizes the main window's frame as the system may of itself: Wine does,
//                     with a window manager's late answer to a size the window replaced
//   command ID CODE   posts WM_COMMAND with a control's notification CODE
//   sendclick ID      sends BM_CLICK to a control, as an automation tool does, and waits
//   watch             holds the game's process, so that its exit code outlives it
//   exitcode MS       waits up to MS for the watched process to end; its exit code
#include "Fonts.h"
#include "Handles.h"
#include "Utf16.h"
#include "Win32.h"

#include <cstdio>
#include <iostream>
#include <sstream>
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

// Wine keeps a menu's items in the process that made it, so their number and captions may
// not be readable from here; the bar's own places are, item by item until there is none.
std::string menu(HWND window)
{
    HMENU bar = GetMenu(window);
    std::string out = "[";
    for (int item = 0; item < 16; ++item) {
        MENUBARINFO info{};
        info.cbSize = sizeof info;
        if (!GetMenuBarInfo(window, OBJID_MENU, item + 1, &info) || IsRectEmpty(&info.rcBar))
            break;
        wchar_t caption[256] = {};
        if (bar != nullptr)
            GetMenuStringW(bar, static_cast<UINT>(item), caption, 256, MF_BYPOSITION);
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
    out += ",\"menu_mode\":" + std::string(gui.flags & GUI_INMENUMODE ? "true" : "false");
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

// Drawn as the static control draws a left-aligned line: its font, the window's text colour
// on the white the window gives it.
std::string label(UINT dpi)
{
    HWND main = FindWindowW(L"TForm12", nullptr);
    HWND control = main != nullptr ? GetDlgItem(main, 104) : nullptr;
    if (control == nullptr)
        return "{\"label\":null}";
    RECT place{};
    GetWindowRect(control, &place);
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    const std::wstring text = textOf(control);

    const Font font = windowFont(dpi, true);
    MemoryDC dc;
    Selection selectedFont(dc.get(), font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const int width = client.right - place.left;
    const int height = metrics.tmHeight;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    const GdiBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || width <= 0 || height <= 0)
        return "{\"label\":null}";
    Selection selectedBitmap(dc.get(), bitmap.get());
    RECT area{0, 0, width, height};
    FillRect(dc.get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc.get(), RGB(255, 255, 255));
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
    GdiFlush();

    std::string out =
        "{\"rect\":" + rect({place.left, place.top, client.right, place.top + height}) +
        ",\"text\":" + quoted(text) + ",\"rows\":[";
    const auto *pixels = static_cast<const std::uint32_t *>(bits);
    for (int y = 0; y < height; ++y) {
        out += y > 0 ? ",\"" : "\"";
        for (int x = 0; x < width; ++x) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06x",
                          static_cast<unsigned>(pixels[y * width + x] & 0xffffff));
            out += hex;
        }
        out += '"';
    }
    return out + "]}";
}

// The rectangle goes into the game's own memory: Wine passes this message's pointer as it is.
std::string dpiChanged(UINT dpi, const RECT &suggested)
{
    HWND main = FindWindowW(L"TForm12", nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    HANDLE game = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (game == nullptr)
        return "{\"sent\":false}";
    void *remote =
        VirtualAllocEx(game, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool sent = remote != nullptr &&
                WriteProcessMemory(game, remote, &suggested, sizeof suggested, nullptr);
    DWORD_PTR result = 0;
    sent = sent &&
           SendMessageTimeoutW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                               reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 10000, &result) != 0;
    if (remote != nullptr)
        VirtualFreeEx(game, remote, 0, MEM_RELEASE);
    CloseHandle(game);
    return sent ? "{\"sent\":true}" : "{\"sent\":false}";
}

HANDLE held = INVALID_HANDLE_VALUE;

std::string hold(const std::wstring &path)
{
    held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    return held == INVALID_HANDLE_VALUE ? "{\"held\":false}" : "{\"held\":true}";
}

// A game started through a shell link isn't the child of what started it: its own exit code
// is known only to whoever holds its process.
HANDLE watched = nullptr;

std::string watch()
{
    DWORD process = 0;
    GetWindowThreadProcessId(FindWindowW(L"TForm12", nullptr), &process);
    if (watched != nullptr)
        CloseHandle(watched);
    watched = process == 0
                  ? nullptr
                  : OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    return watched == nullptr ? "{\"watched\":false}" : "{\"watched\":true}";
}

std::string exitCode(DWORD milliseconds)
{
    DWORD code = 0;
    if (watched == nullptr || WaitForSingleObject(watched, milliseconds) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(watched, &code))
        return "{\"ended\":false}";
    return "{\"ended\":true,\"code\":" + std::to_string(code) + "}";
}

} // namespace

int main()
{
    // The game's places and sizes as they are on the screen: Wine 10, as Windows does, tells a
    // process that isn't aware of densities another's window in 96-dpi units.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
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
        } else if (line.rfind("label ", 0) == 0) {
            answer = label(static_cast<UINT>(std::stoul(line.substr(6))));
        } else if (line.rfind("dpichanged ", 0) == 0) {
            std::istringstream words(line.substr(11));
            UINT dpi = 0;
            long left = 0, top = 0, width = 0, height = 0;
            words >> dpi >> left >> top >> width >> height;
            answer = dpiChanged(dpi, {left, top, left + width, top + height});
        } else if (line.rfind("resize ", 0) == 0) {
            std::istringstream words(line.substr(7));
            int width = 0, height = 0;
            words >> width >> height;
            const bool sized =
                SetWindowPos(FindWindowW(L"TForm12", nullptr), nullptr, 0, 0, width, height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
            answer = sized ? "{\"sized\":true}" : "{\"sized\":false}";
        } else if (line.rfind("command ", 0) == 0) {
            std::istringstream words(line.substr(8));
            int id = 0, code = 0;
            words >> id >> code;
            HWND main = FindWindowW(L"TForm12", nullptr);
            const bool posted = PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, code),
                                             reinterpret_cast<LPARAM>(GetDlgItem(main, id))) != 0;
            answer = posted ? "{\"posted\":true}" : "{\"posted\":false}";
        } else if (line.rfind("sendclick ", 0) == 0) {
            HWND main = FindWindowW(L"TForm12", nullptr);
            DWORD_PTR result = 0;
            const bool sent = SendMessageTimeoutW(GetDlgItem(main, std::stoi(line.substr(10))),
                                                  BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
            answer = sent ? "{\"sent\":true}" : "{\"sent\":false}";
        } else if (line.rfind("hold ", 0) == 0)
            answer = hold(widen(line.substr(5)));
        else if (line == "watch")
            answer = watch();
        else if (line.rfind("exitcode ", 0) == 0)
            answer = exitCode(static_cast<DWORD>(std::stoul(line.substr(9))));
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
