// The first character is a code point, however many bytes it takes. Plain loops: the web
// carries every byte of this.
#include "ApplicationTitleRule.h"

std::string applicationTitleFor(std::string_view programPath, LowerCase lowerCase)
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
    std::string title(programPath.substr(start, first - start));
    if (first < end)
        lowerCase(programPath.substr(first, end - first), title);
    return title;
}
