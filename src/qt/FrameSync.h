// Learns when a compositing window manager has shown the window's latest drawing, through
// the extended frame-sync protocol that mutter and KWin speak.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

class FrameSync : public QAbstractNativeEventFilter {
public:
    // Before the window maps: the window manager reads the counters when it takes it on.
    void attach(QWidget *window);
    void beginDrawing();
    void endDrawing();
    // Whether the compositor showed the drawing before the timeout.
    bool waitShown(int timeoutMilliseconds);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    void setCounter(std::uint64_t value);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_counter = 0;
    std::uint32_t m_frameDrawn = 0;
    std::uint32_t m_frameTimings = 0;
    std::uint64_t m_value = 0;
    std::uint64_t m_shown = 0;
};
