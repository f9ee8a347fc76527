// The title that heads the notices and the error box, and names the program's taskbar entry.
#pragma once

#include <QString>

// The program file's name without its folder and without everything from its first "." on,
// with every character after the first in lower case.
QString applicationTitleFor(const QString &programPath);

// The title of the running program.
QString applicationTitle();
