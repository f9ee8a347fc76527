// The Windows game's window with nothing behind it: the same class, frame, menu, controls and
// texts at the 96 dpi layout, in the system's own GUI font, with no story, no pictures, no
// icon and no font choice. Whatever start-up costs this has under Wine, the game can't do
// without.
#include "Win32.h"

namespace {

// Everything but the control colours and the window's end goes to DefWindowProcW, WM_COMMAND
// included, so menu items and button clicks have no effect. Closing the window destroys it by
// default, and WM_DESTROY then ends the message loop.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The returned brush fills the control and this colour goes behind its text, so both must
        // be white. A stock brush needs no deleting.
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The rectangle holds edges in the parent's client area, not a size: {8, 252, 264, 298} gives a
// control 256 by 46.
HWND addChild(HWND parent, const wchar_t *kind, const wchar_t *text, DWORD style, int id,
              RECT where)
{
    // For a child window the menu argument carries the control's id.
    HWND child = CreateWindowExW(0, kind, text, WS_CHILD | style, where.left, where.top,
                                 where.right - where.left, where.bottom - where.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    return child;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"Floor";
    if (!RegisterClassExW(&windowClass))
        return 1;

    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 105, L"やめる");
    AppendMenuW(menu, MF_STRING, 106, L"ちょさくけん");
    constexpr DWORD style =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    // This is the client area. The call below moves the edges outwards for frame and menu bar, so
    // left and top can turn negative and only the differences give the window's size.
    RECT frame{0, 0, 274, 308};
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window = CreateWindowExW(0, L"Floor", L"ぽてむぱせみさんと遊ぼう", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, menu, instance, nullptr);
    if (window == nullptr)
        return 1;
    addChild(window, L"STATIC", L"", WS_VISIBLE, 103, {32, 8, 242, 188});
    addChild(window, L"STATIC", L"「ぽてむぱせみさんと遊ぼう」",
             WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 104, {8, 216, 200, 230});
    // Created hidden, this button and the next share the strip that button 102 fills.
    addChild(window, L"BUTTON", L"", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 100,
             {8, 252, 128, 298});
    addChild(window, L"BUTTON", L"", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 101,
             {144, 252, 264, 298});
    addChild(window, L"BUTTON", L"ぽてむぱせみさんを呼ぶ", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
             102, {8, 252, 264, 298});
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab between controls, and has already dispatched any message it accepts.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
