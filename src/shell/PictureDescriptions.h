// What each scene shows, in words, for screen readers: the picture area has no text of its
// own, so its accessible description says which moment of the story is on the screen.
#pragma once

#include <QString>

// The description of the picture in `fileName` (any folder; only the file name counts),
// or an empty string for a file the story doesn't know.
QString pictureDescription(const QString &fileName);
