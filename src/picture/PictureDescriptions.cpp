// One Japanese phrase per picture of the story.
#include "PictureDescriptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> Descriptions = {{
    {"potemu01.bmp", "にっこり手をふる"},
    {"potemu02.bmp", "ほっぺをつつかれて照れる"},
    {"potemu03.bmp", "ウインクして考えごと"},
    {"potemu04.bmp", "驚いた顔"},
    {"potemu05.bmp", "倒れて目を回す"},
    {"potemu06.bmp", "リボンだけが残った部屋"},
    {"potemu07.bmp", "鍋のお湯につかる"},
    {"potemu08.bmp", "煮えてうっとり"},
    {"potemu09.bmp", "お椀の中で箸がせまる"},
    {"potemu10.bmp", "空のお椀とリボン"},
}};

} // namespace

std::string pictureDescription(std::string_view fileName)
{
    // Either separator: the Windows front end passes its names on as the story wrote them.
    const auto slash = fileName.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto &[file, description] : Descriptions) {
        if (name == file)
            return std::string(description);
    }
    return {};
}
