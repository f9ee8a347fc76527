// Starts the application, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

// Where the Wayland session offers XWayland, the X11 platform places the boxes at the
// centre of the screen and paints synchronously, as the window needs.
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

} // namespace

int main(int argc, char *argv[])
{
    if (!chooseX11UnlessTold())
        return 1;

    QApplication application(argc, argv);
    // Names the taskbar entry (WM_CLASS); a display name would be appended to every title.
    QApplication::setApplicationName(applicationTitle());
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/net.potemu.Potemu.png").arg(size));
    QApplication::setWindowIcon(icon);

    TForm12 Form12;
    Form12.show();
    return QApplication::exec();
}
