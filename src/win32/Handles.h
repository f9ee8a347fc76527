// Owned handles: whatever is created is destroyed once, on every path out, exceptions
// included.
#pragma once

#include "Win32.h"

#include <memory>
#include <type_traits>

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;
using Font = GdiObject<HFONT>;
using GdiBitmap = GdiObject<HBITMAP>;
using Brush = GdiObject<HBRUSH>;

// Icons that were loaded for one size, not shared ones.
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct FileHandleDeleter {
    void operator()(HANDLE file) const { CloseHandle(file); }
};
// Null when empty: CreateFileW's INVALID_HANDLE_VALUE is turned away before it gets here.
using FileHandle = std::unique_ptr<void, FileHandleDeleter>;

// A window's device context, given back to it at the end of the scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC() { ReleaseDC(m_window, m_dc); }
    WindowDC(const WindowDC &) = delete;
    WindowDC &operator=(const WindowDC &) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A memory device context for measuring and blitting.
class MemoryDC {
public:
    explicit MemoryDC(HDC like = nullptr) : m_dc(CreateCompatibleDC(like)) {}
    ~MemoryDC() { DeleteDC(m_dc); }
    MemoryDC(const MemoryDC &) = delete;
    MemoryDC &operator=(const MemoryDC &) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Selects an object into a DC for the scope and puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_dc, m_previous); }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
