// Only the transfer is the browser's own; what the bytes may be is decided below every front
// end, and the size limit is enforced by the page while the bytes arrive.
#include "PictureFile.h"

#include "Bitmap.h"
#include "Dom.h"
#include "PictureRules.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

namespace {

using Owned = std::unique_ptr<char, decltype(&std::free)>;

[[noreturn]] void fail(const std::string &reason) { throw PictureError(reason); }

constexpr std::array<std::pair<int, const char *>, 14> Phrases = {{
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {410, "Gone"},
    {416, "Range Not Satisfiable"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
}};

Picture fetchAndDecode(const std::string &fileName)
{
    std::uint8_t *data = nullptr;
    int size = 0;
    char *message = nullptr;
    const int outcome = potemu_fetch(
        fileName.c_str(), static_cast<double>(PictureRules::MaxFileSize), &data, &size, &message);
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(data, &std::free);
    const Owned words(message, &std::free);
    switch (outcome) {
    case Arrived:
        return decodeBitmap(
            std::span<const std::uint8_t>(bytes.get(), static_cast<std::size_t>(size)));
    case HttpStatus:
        fail(PictureFile::statusReason(size));
    case TooLarge:
        fail(PictureRules::FileTooLarge);
    case TimedOut:
        fail(PictureFile::TimedOut);
    default:
        fail(words ? words.get() : "the transfer failed");
    }
}

} // namespace

std::string PictureFile::statusReason(int status)
{
    for (const auto &phrase : Phrases) {
        if (phrase.first == status)
            return std::to_string(status) + " " + phrase.second;
    }
    return "HTTP status " + std::to_string(status);
}

Picture PictureFile::read(const std::string &fileName)
{
    const Owned url(potemu_absolute_url(fileName.c_str()), &std::free);
    try {
        if (!PictureRules::isBitmapName(fileName))
            fail(PictureRules::NotAPictureReader);
        return fetchAndDecode(fileName);
    } catch (const PictureError &error) {
        throw PictureError(PictureRules::failureMessage(url.get(), error.what()));
    }
}
