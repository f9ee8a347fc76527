// Gets a drawing onto the screen while a handler keeps the thread: on X11 it learns when a
// compositing window manager has shown it, through the extended frame-sync protocol that
// mutter and KWin speak; on Wayland it sends the surface's commit at once.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

class FrameSync : public QObject, public QAbstractNativeEventFilter {
public:
    // Before the window maps: the window manager reads the counters when it takes it on.
    void attach(QWidget *window);
    // Paints `widget` and returns once the drawing is on the screen, as far as the platform
    // can tell, or after 100 ms at most; where the window painted since its last drawing was
    // shown, first 100 ms at most for the compositor to catch up with that. Input waits
    // meanwhile.
    void paintNow(QWidget *widget);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void catchUp();
    void beginDrawing();
    void endDrawing();
    // Until the compositor has shown the drawing, or the timeout.
    void waitShown(int timeoutMilliseconds);
    void setCounter(std::uint64_t value);

    QWidget *m_windowWidget = nullptr;
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_counter = 0;
    std::uint32_t m_frameDrawn = 0;
    std::uint32_t m_frameTimings = 0;
    std::uint64_t m_value = 0;
    std::uint64_t m_shown = 0;
    // Whether Qt has painted into the window since the end of our last drawing.
    bool m_paintedSince = true;
};
