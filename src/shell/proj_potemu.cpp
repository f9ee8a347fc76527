// Starts the application, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <future>
#include <utility>
#include <vector>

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

// Decoding the icon's seven sizes costs about a tenth of the start-up's work, so it runs beside
// the window's construction. The format is known, so no image plugin is asked about the files.
std::vector<QImage> decodeIconSizes()
{
    std::vector<QImage> images;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/net.potemu.Potemu.png").arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        // The pixmaps keep their pixels premultiplied; converted here, they need no second pass.
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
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
    auto iconSizes = std::async(std::launch::async, decodeIconSizes);

    TForm12 Form12;
    // The X window exists before the icon is given, so that Qt converts the icon for the X
    // server once and not twice (at creation and again when shown); it still has it when mapped.
    Form12.winId();
    // Pixmaps belong to this thread.
    QIcon icon;
    for (QImage &image : iconSizes.get())
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    QApplication::setWindowIcon(icon);
    Form12.show();
    return QApplication::exec();
}
