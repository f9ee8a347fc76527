// The story's scenes, from scenes.tsv: the picture file that shows each, and what it shows in
// words for screen readers, since the picture area has no text of its own.
#pragma once

#include "SceneTable.h"

#include <string>
#include <string_view>

// The scene's picture file, relative to the working directory.
std::string sceneFile(Scene scene);

// The description (UTF-8) of the scene whose picture is `fileName` (any folder, any letter
// case: only the file name counts), or an empty string for a file the story doesn't know.
std::string pictureDescription(std::string_view fileName);
