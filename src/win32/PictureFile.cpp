// Only the file access and the bitmap are Windows' own; what the bytes may be, and the steps
// of loading them, are decided below this front end.
#include "PictureFile.h"

#include "PictureError.h"
#include "PictureLoading.h"
#include "PictureRules.h"
#include "SystemReason.h"

#include <cstring>

namespace {

[[noreturn]] void fail(const std::string &reason) { throw PictureError(reason); }
[[noreturn]] void failWithLastError() { fail(systemReason(GetLastError())); }

} // namespace

// Others may read the file meanwhile, but not write it. A FIFO, NUL, COM1 or a link to
// /dev/zero opens too, as a pipe or a character device of size 0: trusting that size would
// show an empty picture, and reading to the end would never end.
std::vector<std::uint8_t> PictureFile::readBytes(const std::wstring &fileName,
                                                 std::int64_t maxBytes)
{
    // Backup semantics let a folder open, so that it can be named as one.
    HANDLE opened = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        failWithLastError();
    const FileHandle file(opened);

    if (GetFileType(opened) != FILE_TYPE_DISK)
        fail(PictureRules::NotARegularFile);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information))
        failWithLastError();
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        fail(PictureRules::IsAFolder);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(opened, &size))
        failWithLastError();
    return readCapped(size.QuadPart, maxBytes, [opened](std::uint8_t *buffer, std::size_t wanted) {
        DWORD got = 0;
        if (!ReadFile(opened, buffer, static_cast<DWORD>(wanted), &got, nullptr))
            failWithLastError();
        return static_cast<std::size_t>(got);
    });
}

std::wstring PictureFile::absolutePath(const std::wstring &fileName)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(fileName.c_str(), static_cast<DWORD>(path.size()),
                                              path.data(), nullptr);
        if (length == 0)
            return fileName;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length); // the size it needs, with its terminator
    }
}

// A top-down 32-bit DIB section has the decoder's memory layout exactly.
LoadedPicture PictureFile::toBitmap(const Picture &picture)
{
    LoadedPicture loaded;
    if (picture.isEmpty())
        return loaded;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    SetLastError(ERROR_SUCCESS);
    loaded.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!loaded.bitmap || bits == nullptr)
        fail(bitmapFailure(GetLastError()));
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof picture.pixels[0]);
    GdiFlush();
    loaded.width = picture.width;
    loaded.height = picture.height;
    return loaded;
}

std::string PictureFile::bitmapFailure(DWORD error)
{
    // CreateDIBSection often fails without setting an error, which would read as success.
    return error == ERROR_SUCCESS ? PictureRules::NoMemory : systemReason(error);
}
