// Starts the application, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>

namespace {

// Where the Wayland session offers XWayland, the X11 platform places the boxes at the
// centre of the screen; a Wayland compositor would place them where it likes.
bool chooseX11UnlessTold()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("proj_potemu: no X display is available (DISPLAY is not set).\n"
                   "Start the game from a desktop session, or run it under Xvfb, for example:\n"
                   "  xvfb-run ./potemu run\n",
                   stderr);
        return false;
    }
    return true;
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
    if (!chooseX11UnlessTold())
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
