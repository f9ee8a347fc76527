// The program sets no title of its own, so it follows the program file's name.
#include "ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationTitleFor(const QString &programPath)
{
    const QString name = QFileInfo(programPath).fileName();
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    return stem.left(1) + stem.mid(1).toLower();
}

QString applicationTitle() { return applicationTitleFor(QCoreApplication::applicationFilePath()); }
