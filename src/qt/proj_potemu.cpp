// Starts the application, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "FormTexts.h"
#include "TForm12.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>

namespace {

// Where the Wayland session offers XWayland, the X11 platform places the boxes at the
// centre of the screen; a Wayland compositor would place them where it likes. Without
// XWayland, or in a build without X11, the game speaks Wayland itself.
bool choosePlatformUnlessTold()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
#if POTEMU_X11
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
#endif
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
#if POTEMU_X11
    std::fputs(FormTexts::NoDisplay, stderr);
#else
    std::fputs(FormTexts::NoWaylandDisplay, stderr);
#endif
    return false;
}

// The window's own icon, for title bars and task lists. Launchers take the larger sizes
// from the icon theme, so the window doesn't pay for decoding and sending them. The format
// is known, so no image plugin is asked about the files.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/net.potemu.Potemu.png").arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!choosePlatformUnlessTold())
        return 1;

    // The window never uses a desktop's global menu bar; without this, Qt would still ask the
    // session bus for one while the menu bar is made.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    // Names the taskbar entry (WM_CLASS); a display name would be appended to every title.
    QApplication::setApplicationName(applicationTitle());

    QApplication::setWindowIcon(programIcon());

    TForm12 Form12;
    Form12.show();
    return QApplication::exec();
}
