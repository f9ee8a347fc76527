// The game with a stopwatch on Button2: the same window and story as proj_potemu, and on
// stdout the wall time that each click on Button2 holds the thread, handler and repaints
// included. Only the bench builds it; the game itself carries no timing code.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cstdio>

namespace {

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // A push button's click is handled inside the delivery of the release.
        if (event->type() != QEvent::MouseButtonRelease ||
            receiver->objectName() != QLatin1String("Button2"))
            return QApplication::notify(receiver, event);
        const auto start = std::chrono::steady_clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("Button2 %.3f ms\n", took.count());
        std::fflush(stdout);
        return handled;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    TForm12 Form12;
    Form12.show();
    return QApplication::exec();
}
