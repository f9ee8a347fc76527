// The reason the picture reader gives for refusing a file's bytes, or nothing when it takes them.
#pragma once

#include "PictureFile.h"

#include <QString>

inline QString decodeReason(const QByteArray &bytes)
{
    try {
        PictureFile::decodeBitmap(bytes);
    } catch (const PictureError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}
