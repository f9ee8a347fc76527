// The system's message box plays a sound for its icon kinds, so the notice and information
// boxes are a dialog built in memory. Owned by the main window, it is modal while the main
// window keeps repainting.
#include "MessageBox.h"

#include "BoxSizing.h"
#include "Fonts.h"
#include "FormTexts.h"
#include "Handles.h"
#include "Utf16.h"

#include <array>

namespace {

constexpr DWORD BoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD BoxExStyle = WS_EX_DLGMODALFRAME;

struct BoxRequest {
    BoxKind kind;
    const std::wstring &title;
    const std::wstring &text;
    HWND owner;
    Font font; // these two live as long as the box's controls
    Icon icon;
};

// An empty template: no controls, no menu, the default class; WM_INITDIALOG fills it in.
struct alignas(DWORD) BoxTemplate {
    DLGTEMPLATE header{BoxStyle, BoxExStyle, 0, 0, 0, 0, 0};
    std::array<WORD, 3> menuClassTitle{0, 0, 0};
};

// The call meant for a size chosen at run time, looked up because the toolchain's import
// library lacks it; common controls 6 is loaded by the program's start. LoadImage with
// LR_SHARED, the way left without it, gives whichever size of the icon it loaded first.
Icon informationIcon(int size)
{
    using Loader = HRESULT(WINAPI *)(HINSTANCE, PCWSTR, int, int, HICON *);
    HICON icon = nullptr;
    if (HMODULE controls = GetModuleHandleW(L"comctl32.dll")) {
        if (auto load = reinterpret_cast<Loader>(
                reinterpret_cast<void *>(GetProcAddress(controls, "LoadIconWithScaleDown")));
            load != nullptr && SUCCEEDED(load(nullptr, IDI_INFORMATION, size, size, &icon)))
            return Icon(icon);
    }
    icon = CopyIcon(static_cast<HICON>(
        LoadImageW(nullptr, IDI_INFORMATION, IMAGE_ICON, size, size, LR_SHARED)));
    return Icon(icon);
}

RECT monitorOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

HWND addControl(HWND box, const wchar_t *kind, const std::wstring &text, DWORD style,
                const RECT &place, int id, HFONT font)
{
    HWND control = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                                   place.top, place.right - place.left, place.bottom - place.top,
                                   box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void buildBox(HWND box, BoxRequest &request)
{
    SetWindowTextW(box, request.title.c_str());
    const UINT dpi = GetDpiForWindow(box);
    request.font = messageFont(dpi);

    MemoryDC dc;
    Selection selected(dc.get(), request.font.get());
    const RECT monitor = monitorOf(request.owner != nullptr ? request.owner : box);
    const std::wstring wrapped =
        wrapText(request.text, (monitor.right - monitor.left) / 2, [&](std::wstring_view line) {
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), line.data(), static_cast<int>(line.size()), &size);
            return static_cast<int>(size.cx);
        });
    RECT measured{};
    DrawTextW(dc.get(), wrapped.c_str(), static_cast<int>(wrapped.size()), &measured,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    // One pixel spare, so that rounding never makes the static control break a line again.
    const SIZE text{measured.right - measured.left + 1, measured.bottom - measured.top};

    const bool withIcon = request.kind == BoxKind::Information;
    const int iconSize = withIcon ? GetSystemMetricsForDpi(SM_CXICON, dpi) : 0;
    // A narrow box would leave its title no room between the icon and the close box.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    const Font captionFont = japaneseFont(metrics.lfCaptionFont);
    SIZE title{};
    {
        Selection caption(dc.get(), captionFont.get());
        GetTextExtentPoint32W(dc.get(), request.title.c_str(),
                              static_cast<int>(request.title.size()), &title);
    }
    const int titleWidth = title.cx + 4 * GetSystemMetricsForDpi(SM_CXSIZE, dpi);
    const BoxGeometry geometry = boxGeometry(text, iconSize, dpi, titleWidth);

    if (withIcon) {
        HWND icon = addControl(box, L"STATIC", L"", SS_ICON | SS_REALSIZECONTROL, geometry.icon, -1,
                               nullptr);
        request.icon = informationIcon(iconSize);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(request.icon.get()), 0);
    }
    addControl(box, L"STATIC", wrapped, SS_LEFT | SS_NOPREFIX, geometry.text, -1,
               request.font.get());
    HWND ok = addControl(box, L"BUTTON", widen(FormTexts::Ok), WS_TABSTOP | BS_DEFPUSHBUTTON,
                         geometry.ok, IDOK, request.font.get());

    RECT frame{0, 0, geometry.client.cx, geometry.client.cy};
    AdjustWindowRectExForDpi(&frame, BoxStyle, FALSE, BoxExStyle, dpi);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT place = centredOn(monitor, size);
    SetWindowPos(box, nullptr, place.x, place.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(ok);
}

// OK is both the default and the cancel button, so every way of closing ends up here alike.
INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        try {
            buildBox(box, *reinterpret_cast<BoxRequest *>(lParam));
        } catch (...) {
            EndDialog(box, IDCANCEL);
        }
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

void showMessageBox(HWND owner, BoxKind kind, const std::wstring &title, const std::wstring &text)
{
    if (kind == BoxKind::Error) {
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
        return;
    }
    BoxTemplate layout;
    BoxRequest request{kind, title, text, owner, nullptr, nullptr};
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &layout.header, owner, boxProcedure,
                            reinterpret_cast<LPARAM>(&request));
}
