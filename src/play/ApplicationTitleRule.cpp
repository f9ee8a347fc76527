// The first character is a code point, however many bytes it takes. Plain loops, and no text
// made where a platform can do without one: the web carries every byte of this.
#include "ApplicationTitleRule.h"

TitleRule applicationTitleRule(std::string_view programPath) noexcept
{
    std::size_t start = programPath.size();
    while (start > 0 && programPath[start - 1] != '/' && programPath[start - 1] != '\\')
        --start;
    std::size_t end = start;
    while (end < programPath.size() && programPath[end] != '.')
        ++end;
    std::size_t first = start < end ? start + 1 : end;
    while (first < end && (static_cast<unsigned char>(programPath[first]) & 0xc0) == 0x80)
        ++first;
    return {programPath.substr(start, end - start), first - start};
}

std::string applicationTitleFor(std::string_view programPath, LowerCase lowerCase)
{
    const TitleRule rule = applicationTitleRule(programPath);
    std::string title(rule.name.substr(0, rule.kept));
    if (rule.kept < rule.name.size())
        lowerCase(rule.name.substr(rule.kept), title);
    return title;
}
