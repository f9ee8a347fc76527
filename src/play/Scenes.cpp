#include "Scenes.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCaseName(std::string_view path)
{
    // Either separator: the Windows front end passes its names on as the story wrote them.
    const auto slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

} // namespace

std::string sceneFile(Scene scene)
{
    return std::string(SceneTable[static_cast<std::size_t>(scene)].file);
}

std::string pictureDescription(std::string_view fileName)
{
    const std::string name = lowerCaseName(fileName);
    // The table's names are in lower case already (cmake/Scenes.cmake holds them to it).
    for (const SceneEntry &entry : SceneTable) {
        if (name == entry.file.substr(entry.file.find_last_of('/') + 1))
            return std::string(entry.description);
    }
    return {};
}
