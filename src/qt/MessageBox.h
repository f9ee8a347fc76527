// The program's modal boxes: the notices, the credits and the error box.
#pragma once

#include "FrontEnd.h"

#include <QString>

class QWidget;

// Builds a box for this one call, centred on the screen that shows `window`, and returns
// when the user has closed it. A carriage return in `text` starts a new line.
void showMessageBox(QWidget *window, BoxKind kind, const QString &title, const QString &text);
