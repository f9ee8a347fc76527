// The rules around the decoder, kept in one place so that the front ends can't drift apart.
#include "PictureRules.h"

#include <algorithm>
#include <cctype>

bool PictureRules::isBitmapName(std::string_view fileName)
{
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot + 1);
    constexpr std::string_view Bmp = "bmp";
    return std::equal(
        extension.begin(), extension.end(), Bmp.begin(), Bmp.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string PictureRules::failureMessage(std::string_view absolutePath, std::string_view reason)
{
    std::string message = "Cannot show the picture \"";
    message.append(absolutePath).append("\": ").append(reason).append(".");
    return message;
}
