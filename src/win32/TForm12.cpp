// The window as laid out for 96 dots per inch, scaled by the display's density alone;
// MovePicture's positions scale with it too.
#include "TForm12.h"

#include "ApplicationTitle.h"
#include "Fonts.h"
#include "FormTexts.h"
#include "Layout.h"
#include "MenuBar.h"
#include "MenuCaption.h"
#include "MessageBox.h"
#include "SystemReason.h"
#include "Utf16.h"

#include <algorithm>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TForm12";
constexpr DWORD WindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = 0;
// Looked at, never sent: a peek for it makes Wine hand the drawing to the X server.
constexpr UINT NothingUsesThis = WM_APP + 0x3ff;
// Posted to fit the frame again from the queue: while it tells of a change, Wine is still
// applying it.
constexpr UINT FitFrameAgain = WM_APP + 1;

HWND addChild(HWND parent, const wchar_t *kind, const wchar_t *text, DWORD style, int id)
{
    return CreateWindowExW(0, kind, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void place(HWND control, const RECT &where)
{
    SetWindowPos(control, nullptr, where.left, where.top, where.right - where.left,
                 where.bottom - where.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A static control paints as soon as its text is set. These texts show at the window's next
// repaint instead, so that a touch's line comes after its shake, not before it. Turning the
// redraw back on would also show a hidden control, which paints nothing anyway.
void setTextUnpainted(HWND control, const std::wstring &text)
{
    if (!IsWindowVisible(control)) {
        SetWindowTextW(control, text.c_str());
        return;
    }
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    SetWindowTextW(control, text.c_str());
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A double-byte system shows the menu's access keys; other systems show none.
std::wstring menuText(Control item)
{
    return widen(markedCaption(menuCaption(item, GetSystemMetrics(SM_DBCSENABLED) != 0), "&"));
}

RECT childRect(HWND parent, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// Without the window there is no box of our own, so the system's tells why.
void tellCreationFailure(DWORD error)
{
    showMessageBox(nullptr, BoxKind::Error, applicationTitle(), widen(creationFailure(error)));
}

} // namespace

bool TForm12::create(HINSTANCE instance, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass)) {
        tellCreationFailure(GetLastError());
        return false;
    }

    // A window without its menu would leave the player no way to quit before the call.
    DWORD menuError = ERROR_SUCCESS;
    MainMenu1 =
        createMenuBar({{N1Id, menuText(Control::N1)}, {N2Id, menuText(Control::N2)}}, menuError);
    if (MainMenu1 == nullptr) {
        tellCreationFailure(menuError);
        return false;
    }

    // The size is set once the window knows its density.
    if (!CreateWindowExW(WindowExStyle, ClassName, widen(FormTexts::Title).c_str(), WindowStyle,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                         MainMenu1, instance, this)) {
        // A control that failed leaves its reason, which the window's own failure may not.
        tellCreationFailure(m_controlsError != ERROR_SUCCESS ? m_controlsError : GetLastError());
        return false;
    }
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
    return true;
}

LRESULT CALLBACK TForm12::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self =
            static_cast<TForm12 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<TForm12 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->dispatch(message, wParam, lParam);
    } catch (...) {
        // Only running out of memory gets here; the message is left to the system.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT TForm12::dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (!createControls())
            return -1;
        FormCreate(m_window);
        return 0;
    case WM_COMMAND:
        // A button tells of more than its clicks; menu items send 0, which is BN_CLICKED.
        if (lParam != 0 && HIWORD(wParam) != BN_CLICKED)
            return 0;
        command(LOWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->CtlID != Image1Id)
            break;
        paintPicture(item->hDC, item->rcItem);
        return TRUE;
    }
    case WM_ACTIVATE:
        // Not DefWindowProc: it would give the focus to the window itself. A minimized
        // window is activated without a focus to give.
        if (LOWORD(wParam) == WA_INACTIVE)
            activated(false);
        else if (!HIWORD(wParam))
            activated(true);
        return 0;
    case WM_DPICHANGED:
        m_dpi = HIWORD(wParam);
        applyLayout(reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        holdFrame();
        break; // DefWindowProc goes on to send WM_MOVE and WM_SIZE
    case FitFrameAgain:
        fitFrameToClient(m_placed ? &m_place : nullptr);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

bool TForm12::createControls()
{
    m_dpi = GetDpiForWindow(m_window);
    // Created in tab order, which is also the order Tab follows.
    Image1 = addChild(m_window, L"STATIC", L"", WS_VISIBLE | SS_OWNERDRAW, Image1Id);
    meslabel = addChild(m_window, L"STATIC", L"", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                        meslabelId);
    Button1 =
        addChild(m_window, L"BUTTON", L"", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button1Id);
    Button2 =
        addChild(m_window, L"BUTTON", L"", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button2Id);
    Button3 =
        addChild(m_window, L"BUTTON", L"", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button3Id);
    if (!Image1 || !meslabel || !Button1 || !Button2 || !Button3) {
        m_controlsError = GetLastError();
        return false;
    }
    applyLayout();
    return true;
}

// IDOK and IDCANCEL, which IsDialogMessage makes of Enter and Escape, reach nothing.
void TForm12::command(int id)
{
    switch (id) {
    case Button1Id:
        return Button1Click(Button1);
    case Button2Id:
        return Button2Click(Button2);
    case Button3Id:
        return Button3Click(Button3);
    case N1Id:
        return N1Click(m_window);
    case N2Id:
        return N2Click(m_window);
    }
}

// Everything that depends on the density, at creation and again on a change of it. On a
// change, Windows suggests the frame: it keeps the window where it was dragged to.
void TForm12::applyLayout(const RECT *suggestedFrame)
{
    const Layout layout = layoutFor(m_dpi);
    // The old fonts are deleted only once no control holds them.
    Font font = windowFont(m_dpi, false);
    Font boldFont = windowFont(m_dpi, true);
    for (HWND control : {Button1, Button2, Button3})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    SendMessageW(meslabel, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.get()), FALSE);
    m_font = std::move(font);
    m_boldFont = std::move(boldFont);

    RECT picture = layout.picture;
    OffsetRect(&picture, scaled(m_pictureLeft, m_dpi) - picture.left, 0);
    place(Image1, picture);
    place(Button1, layout.button1);
    place(Button2, layout.button2);
    place(Button3, layout.button3);
    sizeLabel();
    if (suggestedFrame != nullptr && !IsZoomed(m_window) && !IsIconic(m_window))
        SetWindowPos(m_window, nullptr, suggestedFrame->left, suggestedFrame->top,
                     suggestedFrame->right - suggestedFrame->left,
                     suggestedFrame->bottom - suggestedFrame->top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitFrameToClient();
    // The window clips its children, so invalidating it alone would leave them as they were.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The label measures its text as the static control draws it: one line, in the font the
// control has, in its own device context. Its top-left corner stays put. Resized without
// drawing, so that its line waits for the window's next repaint, it is then marked for
// painting whole: at its old size, its new width would never be painted.
void TForm12::sizeLabel()
{
    const Layout layout = layoutFor(m_dpi);
    RECT extent{};
    TEXTMETRICW metrics{};
    {
        WindowDC dc(meslabel);
        Selection selected(dc.get(),
                           reinterpret_cast<HGDIOBJ>(SendMessageW(meslabel, WM_GETFONT, 0, 0)));
        const std::wstring line = windowText(meslabel);
        DrawTextW(dc.get(), line.c_str(), static_cast<int>(line.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        GetTextMetricsW(dc.get(), &metrics);
    }
    SetWindowPos(meslabel, nullptr, layout.label.x, layout.label.y, extent.right - extent.left,
                 std::max<int>(extent.bottom - extent.top, metrics.tmHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    InvalidateRect(meslabel, nullptr, TRUE);
}

// A menu bar too narrow for its items wraps and takes client height, so the client area is
// measured again after the first try and the difference made up. Each try starts from the frame
// as it is: Wine's frame at another density isn't what AdjustWindowRectExForDpi says, and a
// wrong try is one more size that a window manager may answer late. Given a place, the frame
// goes back there too.
void TForm12::fitFrameToClient(const POINT *place)
{
    if (IsZoomed(m_window) || IsIconic(m_window))
        return;
    const SIZE client = layoutFor(m_dpi).client;
    for (int attempt = 0; attempt < 2; ++attempt) {
        RECT frame{};
        RECT actual{};
        GetWindowRect(m_window, &frame);
        GetClientRect(m_window, &actual);
        const bool moved = place != nullptr && (frame.left != place->x || frame.top != place->y);
        if (actual.right == client.cx && actual.bottom == client.cy && !moved)
            return;
        SetWindowPos(m_window, nullptr, moved ? place->x : 0, moved ? place->y : 0,
                     frame.right - frame.left + client.cx - actual.right,
                     frame.bottom - frame.top + client.cy - actual.bottom,
                     (moved ? 0 : SWP_NOMOVE) | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The frame is fixed, yet under a window manager Wine sizes it again now and then: it takes
// the manager's late answer to a size the window has since replaced (the frame suggested on
// a density change, say) for the manager's own choice, often with the place that went with
// that size. So the window gives itself back the client area Windows would keep, where it
// last had it; moved whole, it was moved by the player and stays where it was put.
void TForm12::holdFrame()
{
    if (IsZoomed(m_window) || IsIconic(m_window))
        return;
    RECT frame{};
    RECT actual{};
    GetWindowRect(m_window, &frame);
    GetClientRect(m_window, &actual);
    const SIZE client = layoutFor(m_dpi).client;
    if (actual.right == client.cx && actual.bottom == client.cy) {
        m_place = POINT{frame.left, frame.top};
        m_placed = true;
    } else {
        PostMessageW(m_window, FitFrameAgain, 0, 0);
    }
}

// At its natural size, top-left, cut off at the area's edges; white wherever it doesn't reach.
void TForm12::paintPicture(HDC dc, const RECT &area) const
{
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const int width = std::min<int>(m_picture.width, area.right - area.left);
    const int height = std::min<int>(m_picture.height, area.bottom - area.top);
    if (m_picture.bitmap && width > 0 && height > 0) {
        MemoryDC source(dc);
        Selection selected(source.get(), m_picture.bitmap.get());
        BitBlt(dc, area.left, area.top, width, height, source.get(), 0, 0, SRCCOPY);
    } else {
        FillRect(dc, &area, white);
        return;
    }
    const RECT right{area.left + width, area.top, area.right, area.bottom};
    const RECT below{area.left, area.top + height, area.left + width, area.bottom};
    FillRect(dc, &right, white);
    FillRect(dc, &below, white);
}

bool TForm12::isUsableButton(HWND window) const
{
    return window != nullptr && (window == Button1 || window == Button2 || window == Button3) &&
           IsWindowVisible(window) && IsWindowEnabled(window);
}

// A box disables the window before it takes the activation, and disabling a window may take
// the focus from it first. So the focus is also noted before each box, and a focus that is
// nowhere leaves the note as it was.
void TForm12::rememberFocus()
{
    HWND focused = GetFocus();
    if (isUsableButton(focused))
        m_focusBeforeDeactivation = focused;
    else if (focused != nullptr)
        m_focusBeforeDeactivation = nullptr;
}

// The focus goes back to the button that had it, and otherwise to the first visible,
// enabled button; with none, to the window itself.
void TForm12::activated(bool active)
{
    if (!active) {
        rememberFocus();
        return;
    }
    if (isUsableButton(GetFocus()))
        return;
    if (isUsableButton(m_focusBeforeDeactivation)) {
        SetFocus(m_focusBeforeDeactivation);
        return;
    }
    for (HWND candidate : {Button1, Button2, Button3}) {
        if (isUsableButton(candidate)) {
            SetFocus(candidate);
            return;
        }
    }
    SetFocus(m_window);
}

// Buttons outside a dialog ignore Enter; here it presses the focused one, as Space does. The
// repeats of a held Enter go along, marked, for the middle end to drop.
bool TForm12::translateKeys(MSG &message)
{
    if (message.hwnd != m_window && !IsChild(m_window, message.hwnd))
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        const bool repeated = (message.lParam & (1 << 30)) != 0;
        HWND focused = GetFocus();
        if (isUsableButton(focused))
            m_middleEnd.press(focused == Button1   ? Control::Button1
                              : focused == Button2 ? Control::Button2
                                                   : Control::Button3,
                              repeated);
        return true;
    }
    return IsDialogMessageW(m_window, &message) != FALSE;
}

void TForm12::FormCreate(HWND) { m_middleEnd.FormCreate(); }

void TForm12::N1Click(HWND) { m_middleEnd.press(Control::N1); }

void TForm12::N2Click(HWND) { m_middleEnd.press(Control::N2); }

void TForm12::Button1Click(HWND) { m_middleEnd.press(Control::Button1); }

void TForm12::Button2Click(HWND) { m_middleEnd.press(Control::Button2); }

void TForm12::Button3Click(HWND) { m_middleEnd.press(Control::Button3); }

HWND TForm12::button(Button which) const
{
    switch (which) {
    case Button::Button1:
        return Button1;
    case Button::Button2:
        return Button2;
    case Button::Button3:
        break;
    }
    return Button3;
}

void TForm12::ShowLine(const std::string &text)
{
    const RECT before = childRect(m_window, meslabel);
    setTextUnpainted(meslabel, widen(text));
    sizeLabel();
    // Where a longer line stood before, the window's white shows again.
    RedrawWindow(m_window, &before, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
}

void TForm12::SetButtonCaption(Button which, const std::string &text)
{
    SetWindowTextW(button(which), widen(text).c_str());
}

void TForm12::ShowButton(Button which)
{
    HWND target = button(which);
    EnableWindow(target, TRUE);
    ShowWindow(target, SW_SHOWNA);
}

void TForm12::HideButton(Button which)
{
    HWND target = button(which);
    // Disabling the focused button would leave the focus nowhere; it belongs to the window.
    if (GetFocus() == target)
        SetFocus(m_window);
    if (m_focusBeforeDeactivation == target)
        m_focusBeforeDeactivation = nullptr;
    EnableWindow(target, FALSE);
    ShowWindow(target, SW_HIDE);
}

void TForm12::showPicture(Picture picture)
{
    m_picture = PictureFile::toBitmap(picture);
    InvalidateRect(Image1, nullptr, FALSE);
}

// The picture area's text is its words for screen readers; it draws no text.
void TForm12::describePicture(const std::string &description)
{
    setTextUnpainted(Image1, widen(description));
}

void TForm12::MovePicture(int left)
{
    const RECT before = childRect(m_window, Image1);
    m_pictureLeft = left;
    const int x = scaled(left, m_dpi);
    SetWindowPos(Image1, nullptr, x, before.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
    const RECT after = childRect(m_window, Image1);

    GdiObject<HRGN> left_behind(CreateRectRgnIndirect(&before));
    GdiObject<HRGN> covered(CreateRectRgnIndirect(&after));
    CombineRgn(left_behind.get(), left_behind.get(), covered.get(), RGN_DIFF);
    if (!m_vacated)
        m_vacated.reset(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(m_vacated.get(), m_vacated.get(), left_behind.get(), RGN_OR);
    CombineRgn(m_vacated.get(), m_vacated.get(), covered.get(), RGN_DIFF);
    RedrawWindow(m_window, nullptr, left_behind.get(), RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    InvalidateRect(Image1, nullptr, FALSE);
}

// Paints the picture and the white it left behind, and nothing else: the label's new line
// waits for the window's next repaint.
void TForm12::RepaintPicture()
{
    if (m_vacated) {
        WindowDC dc(m_window);
        FillRgn(dc.get(), m_vacated.get(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ValidateRgn(m_window, m_vacated.get());
        m_vacated.reset();
    }
    RedrawWindow(Image1, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Wine hands drawing to the X server only when the thread looks at its queue; a peek
    // for a message nobody sends takes no input. It does deliver what other threads send,
    // such as another program's BM_CLICK, which the middle end holds until this handler is done.
    MSG unused;
    PeekMessageW(&unused, m_window, NothingUsesThis, NothingUsesThis, PM_NOREMOVE);
}

// A box disables the window, which may take the focus from it: the focus is noted first.
void TForm12::showBox(BoxKind kind, const std::string &title, const std::string &text)
{
    rememberFocus();
    showMessageBox(m_window, kind, widen(title), widen(text));
}

std::string TForm12::applicationTitle() { return narrow(::applicationTitle()); }

std::uint32_t TForm12::clockValue()
{
    LARGE_INTEGER counter{};
    return QueryPerformanceCounter(&counter) ? static_cast<std::uint32_t>(counter.LowPart)
                                             : static_cast<std::uint32_t>(GetTickCount64());
}

std::vector<std::uint8_t> TForm12::readPicture(const std::string &fileName, std::int64_t maxBytes)
{
    return PictureFile::readBytes(widen(fileName), maxBytes);
}

std::string TForm12::absoluteName(const std::string &fileName)
{
    return narrow(PictureFile::absolutePath(widen(fileName)));
}

// Win32's CloseWindow minimizes; this one closes. The running handler finishes first.
void TForm12::CloseWindow() { PostMessageW(m_window, WM_CLOSE, 0, 0); }

// Blocks the thread outright: nothing is painted and input waits in the queue.
void TForm12::Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
