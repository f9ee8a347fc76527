// Starts the application, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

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

// The icon's seven sizes. The format is known, so no image plugin is asked about the files.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/net.potemu.Potemu.png").arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Decoding the icon and converting it for the X server is about a tenth of the start-up's
// work, and a window manager takes a window's icon whenever it changes; so the icon waits
// until the window's first frame is on the screen and settled (Qt touches up a button under
// the pointer, or the focus once the window is activated, a few milliseconds after it). A
// window that isn't painted soon (shown on another desktop, say) gets it all the same.
class IconAfterFirstFrame : public QObject {
public:
    explicit IconAfterFirstFrame(QWidget *window)
    {
        window->installEventFilter(this);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this,
                [] { QApplication::setWindowIcon(programIcon()); });
        m_timer.start(500);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (m_timer.isActive())
                m_timer.start(100);
        }
        return false;
    }

private:
    QTimer m_timer;
};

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

    TForm12 Form12;
    Form12.show();
    IconAfterFirstFrame icon(&Form12);
    return QApplication::exec();
}
