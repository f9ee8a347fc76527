// Only the transfer is the browser's own; what the bytes may be is decided below every front
// end, and the size limit is enforced by the page while the bytes arrive.
#include "PictureFile.h"

#include "Dom.h"
#include "FormTexts.h"
#include "PictureError.h"
#include "PictureRules.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

using Owned = std::unique_ptr<char, decltype(&std::free)>;

[[noreturn]] void fail(const std::string &reason) { throw PictureError(reason); }

// The page keeps the bytes until there is room for them here, so that they are never
// held twice in the module's memory.
std::vector<std::uint8_t> takeFetched(int size)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (...) {
        // The page lets go of them all the same; loading tells of the lack of memory.
        potemu_take_fetched(nullptr);
        throw;
    }
    potemu_take_fetched(bytes.data());
    return bytes;
}

} // namespace

// std::to_string would bring its tables for the one number.
std::string PictureFile::statusReason(int status)
{
    std::array<char, 10> digits{};
    auto at = digits.end();
    for (auto rest = static_cast<unsigned>(status); at == digits.end() || rest > 0; rest /= 10)
        *--at = static_cast<char>('0' + rest % 10);
    const std::string code(at, digits.end());
    for (const FormTexts::StatusPhrase &phrase : FormTexts::HttpPhrases) {
        if (phrase.status == status)
            return code + " " + phrase.phrase;
    }
    return FormTexts::HttpStatus + code;
}

std::vector<std::uint8_t> PictureFile::read(const std::string &fileName, std::int64_t maxBytes)
{
    int value = 0;
    char *message = nullptr;
    const FetchOutcome outcome =
        potemu_fetch(fileName.c_str(), static_cast<double>(maxBytes), &value, &message);
    const Owned words(message, &std::free);
    switch (outcome) {
    case FetchOutcome::Arrived:
        return takeFetched(value);
    case FetchOutcome::HttpStatus:
        fail(statusReason(value));
    case FetchOutcome::TooLarge:
        fail(PictureRules::FileTooLarge);
    case FetchOutcome::TimedOut:
        fail(FormTexts::TimedOut);
    case FetchOutcome::OutOfMemory:
        fail(PictureRules::NoMemory);
    case FetchOutcome::NetworkError:
        break;
    }
    fail(words ? words.get() : "the transfer failed");
}

std::string PictureFile::absoluteUrl(const std::string &fileName)
{
    const Owned url(potemu_absolute_url(fileName.c_str()), &std::free);
    // The name as the story gives it still says which file it was.
    return url ? url.get() : fileName;
}
