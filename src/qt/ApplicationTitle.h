// The title that heads the notices and the error box, and names the program's taskbar entry.
#pragma once

#include <QString>

// applicationTitleFor of ApplicationTitleRule.h, lower-cased by Qt.
QString applicationTitleFor(const QString &programPath);

// The title of the running program.
QString applicationTitle();
