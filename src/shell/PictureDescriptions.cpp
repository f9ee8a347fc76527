/*
 * Finds a picture's description by comparing its bare file name with a fixed table, entry by
 * entry.
 */
#include "PictureDescriptions.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace {

// File names here must be lower case, since the lookup lowers only the name it is given:
// pics/POTEMU04.BMP becomes potemu04.bmp and matches.
constexpr std::array<std::pair<const char *, const char *>, 10> Descriptions = {{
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

QString pictureDescription(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    for (const auto &[file, description] : Descriptions) {
        if (name == QLatin1String(file))
            return QString::fromUtf8(description);
    }
    return {};
}
