// Only the file access is Windows' own; what the bytes may be is decided below both front
// ends, as on Linux.
#include "PictureFile.h"

#include "Bitmap.h"
#include "PictureRules.h"
#include "Utf16.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &reason) { throw PictureError(reason); }
[[noreturn]] void failWithLastError() { fail(PictureFile::systemReason(GetLastError())); }

std::wstring absolutePath(const std::wstring &fileName)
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

// Others may read the file meanwhile, but not write it. A FIFO, NUL, COM1 or a link to
// /dev/zero opens too, as a pipe or a character device of size 0: trusting that size would
// show an empty picture, and reading to the end would never end.
std::vector<std::uint8_t> readWholeFile(const std::wstring &fileName)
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
    if (size.QuadPart > PictureRules::MaxFileSize)
        fail(PictureRules::FileTooLarge);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(opened, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            failWithLastError();
        if (got == 0)
            return bytes;
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(bytes.size()) + got > PictureRules::MaxFileSize)
            fail(PictureRules::FileTooLarge);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// A top-down 32-bit DIB section has the decoder's memory layout exactly.
LoadedPicture toBitmap(const Picture &picture)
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
        fail(PictureFile::bitmapFailure(GetLastError()));
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof picture.pixels[0]);
    GdiFlush();
    loaded.width = picture.width;
    loaded.height = picture.height;
    return loaded;
}

} // namespace

std::string PictureFile::systemReason(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return "error " + std::to_string(error);
    std::wstring reason(buffer, length);
    LocalFree(buffer);
    // The failure message ends with its own full stop; Japanese messages end with "。".
    while (!reason.empty() &&
           std::wstring_view(L"\r\n .\u3002").find(reason.back()) != std::wstring_view::npos)
        reason.pop_back();
    return narrow(reason);
}

std::string PictureFile::bitmapFailure(DWORD error)
{
    // CreateDIBSection often fails without setting an error, which would read as success.
    return error == ERROR_SUCCESS ? NoBitmapReason : systemReason(error);
}

LoadedPicture PictureFile::read(const std::wstring &fileName)
{
    const std::wstring path = absolutePath(fileName);
    try {
        if (!PictureRules::isBitmapName(narrow(fileName)))
            fail(PictureRules::NotAPictureReader);
        return toBitmap(decodeBitmap(readWholeFile(fileName)));
    } catch (const PictureError &error) {
        throw PictureError(PictureRules::failureMessage(narrow(path), error.what()));
    }
}
