// Reading picture files the Windows way: what opens, what is refused before a byte is read,
// and what each failure says. Each case writes its own files in a folder of its own.
#include "Bitmaps.h"
#include "PictureError.h"
#include "PictureFile.h"
#include "PictureLoading.h"
#include "PictureRules.h"
#include "SystemReason.h"
#include "TForm12.h"
#include "Utf16.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

namespace {

// A scratch folder under the current one, removed with everything in it.
class Scratch {
public:
    // The process id keeps two runs started in the same folder apart. Within one run the name is
    // the same for every Scratch, so one must be gone before the next is made.
    Scratch()
    {
        m_folder = L"picture-file-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    ~Scratch()
    {
        // Backwards, so that whatever was made inside a folder goes before the folder, which can
        // only be removed empty. DeleteFileW fails on a folder, and RemoveDirectoryW then takes
        // it; a path that was never created fails both without harm. Handles to the files must be
        // closed by now, or the files stay.
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
            if (!DeleteFileW(it->c_str()))
                RemoveDirectoryW(it->c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
    }
    // Only notes the path for removal and creates nothing: the caller makes a file or folder
    // there, or leaves it missing on purpose.
    std::wstring path(const std::wstring &name)
    {
        m_made.push_back(m_folder + L"\\" + name);
        return m_made.back();
    }
    std::wstring write(const std::wstring &name, const bitmaps::Bytes &bytes)
    {
        const std::wstring file = path(name);
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        REQUIRE(handle != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Opened with no sharing, the file can't be read by the code under test until this handle
        // is closed.
        CloseHandle(handle);
        return file;
    }

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_made;
};

// The name is resolved against the current folder without looking at the disk, so it works for
// missing files too. The result must fit in MAX_PATH characters.
std::string absolute(const std::wstring &name)
{
    wchar_t full[MAX_PATH];
    GetFullPathNameW(name.c_str(), MAX_PATH, full, nullptr);
    return narrow(full);
}

// Every step, as the window takes them: the shared loading through the window's own reading
// (which needs no window on the screen), then the bitmap the window makes of the picture.
LoadedPicture read(const std::wstring &name)
{
    // A new window for each read, so no picture or state carries over from an earlier one. A
    // PictureError from the loading or from toBitmap passes through to the caller.
    TForm12 window;
    LoadedPicture loaded;
    loadPicture(window, narrow(name),
                [&](Picture picture) { loaded = PictureFile::toBitmap(picture); });
    return loaded;
}

// The failure's message, or "" when the file was read.
std::string failureOf(const std::wstring &name)
{
    // Any other kind of exception isn't caught and fails the test case, so "" does mean that the
    // file was read.
    try {
        read(name);
        return "";
    } catch (const PictureError &error) {
        return error.what();
    }
}

const bitmaps::Bytes Small = bitmaps::solid(3, 2, {10, 20, 30});

} // namespace

TEST_CASE("a bitmap becomes a DIB section of its own size and pixels")
{
    Scratch scratch;
    const std::wstring file =
        scratch.write(L"small.BMP", bitmaps::rgb24(3, 2, [](int x, int y) {
                          // Each pixel tells its own place: red is x * 100, green y * 200, both
                          // within a byte for a 3 by 2 picture.
                          return bitmaps::Rgb{static_cast<std::uint8_t>(x * 100),
                                              static_cast<std::uint8_t>(y * 200), 7};
                      }));
    const LoadedPicture picture = read(file);
    REQUIRE(picture.bitmap);
    CHECK(picture.width == 3);
    CHECK(picture.height == 2);
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for any other bitmap it returns
    // the smaller size of a BITMAP, and the check fails.
    REQUIRE(GetObjectW(picture.bitmap.get(), sizeof section, &section) == sizeof section);
    const auto *pixels = static_cast<const std::uint32_t *>(section.dsBm.bmBits);
    // Top-down, as the decoder's rows are.
    CHECK(pixels[0] == 0xff000007u);     // x 0, y 0
    CHECK(pixels[2] == 0xffc80007u);     // x 2, y 0: red 200
    // Rows of 32-bit pixels need no padding, so the second row starts at index 3. 100 is 0x64 and
    // 200 is 0xc8.
    CHECK(pixels[3 + 1] == 0xff64c807u); // x 1, y 1
}

TEST_CASE("an empty file is an empty picture, not an error")
{
    Scratch scratch;
    const LoadedPicture picture = read(scratch.write(L"empty.bmp", {}));
    CHECK_FALSE(picture.bitmap);
    CHECK(picture.width == 0);
}

TEST_CASE("what is refused, and why, with the absolute path in front")
{
    Scratch scratch;
    struct Case {
        const char *what;
        std::wstring name;
        std::string reason; // how the message ends
    };
    const std::wstring folder = scratch.path(L"folder.bmp");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring large = scratch.path(L"large.bmp");
    {
        HANDLE handle = CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        size.QuadPart = PictureRules::MaxFileSize + 1;
        // Moving the pointer and setting the end there makes a file one byte over the limit
        // without writing its contents.
        SetFilePointerEx(handle, size, nullptr, FILE_BEGIN);
        SetEndOfFile(handle);
        CloseHandle(handle);
    }
    bitmaps::Bytes truncated = Small;
    // Ten bytes still begin with BM but are fewer than the 14 of a bitmap's file header, so it is
    // the length that is refused.
    truncated.resize(10);
    bitmaps::Bytes notBm = Small;
    notBm[0] = 'X';

    // The .png holds a valid bitmap, so only its name can be the cause of the refusal.
    const Case cases[] = {
        {"a name another reader would take", scratch.write(L"small.png", Small),
         PictureRules::NotAPictureReader},
        {"a folder", folder, PictureRules::IsAFolder},
        {"a file above the size limit", large, PictureRules::FileTooLarge},
        // Devices open, as character devices of size 0; read to the end, they never end.
        {"the null device, which ignores the extension", L"NUL.bmp", PictureRules::NotARegularFile},
        {"the null device in another case and folder", scratch.path(L"nul.BMP"),
         PictureRules::NotARegularFile},
        {"too short for its header", scratch.write(L"short.bmp", truncated), "file too short"},
        {"not beginning with BM", scratch.write(L"x.bmp", notBm), "not a bitmap"},
    };
    for (const Case &c : cases) {
        CAPTURE(c.what);
        const std::string front = "Cannot show the picture \"" + absolute(c.name) + "\": ";
        CHECK(failureOf(c.name) == front + c.reason + ".");
    }
}

TEST_CASE("a file that can't be opened is told in the system's words, once, with no line break")
{
    Scratch scratch;
    const std::wstring missing = scratch.path(L"missing.bmp");
    const std::string message = failureOf(missing);
    const std::string reason = systemReason(ERROR_FILE_NOT_FOUND);
    CHECK(!reason.empty());
    CHECK(reason.find('\n') == std::string::npos);
    // failureMessage puts the full stop after the reason; one left on the system's text would show
    // up as the ".." looked for below.
    CHECK(reason.back() != '.');
    CHECK(message == PictureRules::failureMessage(absolute(missing), reason));
    CHECK(message.find("..") == std::string::npos);
    // With the folder missing too, the system gives another reason, so only the path is checked.
    CHECK(failureOf(L"no-such-folder\\potemu01.bmp")
              .find(absolute(L"no-such-folder\\potemu01.bmp")) != std::string::npos);
}

TEST_CASE("a bitmap GDI could not make has a reason, though GDI may leave no error")
{
    struct Case {
        const char *what;
        DWORD error;
    };
    for (const Case &c :
         {Case{"no error left", ERROR_SUCCESS}, Case{"out of memory", ERROR_NOT_ENOUGH_MEMORY}}) {
        CAPTURE(c.what);
        const std::string reason = PictureFile::bitmapFailure(c.error);
        CHECK(reason != systemReason(ERROR_SUCCESS));
        // Holds both ways: no error left must give NoMemory, and a real error must not be replaced
        // by it.
        CHECK((reason == PictureRules::NoMemory) == (c.error == ERROR_SUCCESS));
    }
}

TEST_CASE("others may read the file meanwhile, but no one may be writing it")
{
    Scratch scratch;
    const std::wstring file = scratch.write(L"held.bmp", Small);
    struct Case {
        const char *holder;
        DWORD access;
        DWORD share;
        bool readable;
    };
    // Windows checks sharing in both directions. The writer lets others read, so that refusal
    // comes from the reader's own share mode, which admits no writer; the last holder refuses
    // through its own. The second holder would allow writing but has only read access itself, so
    // it is no obstacle.
    const Case cases[] = {
        {"a reader that lets others read", GENERIC_READ, FILE_SHARE_READ, true},
        {"a reader that lets others write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"a writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"a holder that shares nothing", GENERIC_READ, 0, false},
    };
    for (const Case &c : cases) {
        CAPTURE(c.holder);
        HANDLE holder = CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        REQUIRE(holder != INVALID_HANDLE_VALUE);
        const std::string message = failureOf(file);
        // Closed before the checks, so that the next row's holder finds the file free.
        CloseHandle(holder);
        if (c.readable) {
            CHECK(message.empty());
        } else {
            CHECK(message == PictureRules::failureMessage(absolute(file),
                                                          systemReason(ERROR_SHARING_VIOLATION)));
        }
    }
    // And the reader itself holds nothing once it is done.
    HANDLE after = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // Asking to write while sharing nothing succeeds only if no other handle to the file is open.
    CHECK(after != INVALID_HANDLE_VALUE);
    // Must come before scratch is destroyed: this handle doesn't share deletion, so the file
    // couldn't be removed.
    CloseHandle(after);
}
