// The shared rule, with Qt's lower-casing.
#include "ApplicationTitle.h"

#include "ApplicationTitleRule.h"

#include <QCoreApplication>

QString applicationTitleFor(const QString &programPath)
{
    return QString::fromStdString(applicationTitleFor(
        programPath.toStdString(), [](std::string_view text, std::string &into) {
            // Appends, so whatever `into` already holds stays; the size goes along because a
            // string_view need not end in a null.
            into += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                        .toLower()
                        .toStdString();
        }));
}

// Needs the QCoreApplication to exist already.
QString applicationTitle() { return applicationTitleFor(QCoreApplication::applicationFilePath()); }
