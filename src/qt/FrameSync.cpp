// The client's half of _NET_WM_SYNC_REQUEST's second counter and _NET_WM_FRAME_DRAWN, and
// Wayland's commit. A build without X11 keeps only the latter.
#include "FrameSync.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#if POTEMU_X11
#include <xcb/sync.h>
#include <xcb/xcb.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Qt's Wayland platform sends the commit only when the event loop is about to wait, and the
// pause that follows a repaint doesn't wait in the loop. The signal is what the platform
// listens for: it flushes the connection, and whatever it reads waits in Qt's queue.
void commitNow()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        emit dispatcher->aboutToBlock();
}

} // namespace

#if POTEMU_X11

namespace {

std::uint32_t atom(xcb_connection_t *connection, const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const std::uint32_t found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, std::uint32_t wanted)
{
    auto *reply = xcb_get_property_reply(connection,
                                         xcb_get_property(connection, false, root,
                                                          atom(connection, "_NET_SUPPORTED"),
                                                          XCB_ATOM_ATOM, 0, 4096),
                                         nullptr);
    bool found = false;
    if (reply) {
        const auto *atoms = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    std::free(reply);
    return found;
}

} // namespace

void FrameSync::attach(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!sync || !sync->present)
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t frameDrawn = atom(connection, "_NET_WM_FRAME_DRAWN");
    if (!windowManagerSupports(connection, root, frameDrawn))
        return;
    // Qt keeps the first counter for resizing; the second one is ours.
    const std::uint32_t requestCounter = atom(connection, "_NET_WM_SYNC_REQUEST_COUNTER");
    auto *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, native, requestCounter, XCB_ATOM_CARDINAL, 0, 2),
        nullptr);
    std::uint32_t counters[2] = {0, 0};
    if (reply && xcb_get_property_value_length(reply) >= 4)
        counters[0] = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    if (!counters[0])
        return;
    m_connection = connection;
    m_window = native;
    m_frameDrawn = frameDrawn;
    m_frameTimings = atom(connection, "_NET_WM_FRAME_TIMINGS");
    m_counter = counters[1] = xcb_generate_id(connection);
    xcb_sync_create_counter(connection, m_counter, xcb_sync_int64_t{0, 0});
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, requestCounter,
                        XCB_ATOM_CARDINAL, 32, 2, counters);
    m_windowWidget = window;
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Each widget gets its own paint event: only the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
}

void FrameSync::paintNow(QWidget *widget)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Qt's offscreen platform answers too, with no connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        widget->repaint();
        commitNow();
        return;
    }
    catchUp();
    beginDrawing();
    widget->repaint();
    endDrawing();
    m_paintedSince = false;
    // Sent is not drawn: on a busy machine the X server can take much of the pause to get
    // to the step. A round trip returns once it has drawn everything sent before.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Then the compositor's frame, where the window manager tells when it was shown.
    waitShown(100);
}

// Mutter reads a window's pixels when it paints, but tells the X server that it has only
// later, on another connection, and the server reports nothing drawn in between inside the
// area it still holds as changed: mutter then shows that frame with the old pixels. Qt's
// own painting outside our frames, the button going down and the focus moving to it, can
// come just before a step and hide it so. Mutter answers an empty frame only after it has
// told the server, so that the step's drawing is reported. Once our last drawing has been
// shown with nothing painted since, there is nothing to catch up with.
void FrameSync::catchUp()
{
    if (!m_connection || (!m_paintedSince && m_shown >= m_value))
        return;
    // The step's own changes wait for its frame: painted while we wait here, they would
    // reach mutter outside it. The step's repaint paints everything that is due.
    QCoreApplication::removePostedEvents(m_windowWidget, QEvent::UpdateRequest);
    beginDrawing();
    endDrawing();
    waitShown(100);
}

void FrameSync::setCounter(std::uint64_t value)
{
    m_value = value;
    xcb_sync_set_counter(m_connection, m_counter,
                         xcb_sync_int64_t{static_cast<std::int32_t>(value >> 32),
                                          static_cast<std::uint32_t>(value)});
}

// An odd value: a frame is being drawn, and the compositor waits for its end.
void FrameSync::beginDrawing()
{
    if (m_connection)
        setCounter(m_value + 1);
}

void FrameSync::endDrawing()
{
    if (m_connection)
        setCounter(m_value + 1);
}

void FrameSync::waitShown(int timeoutMilliseconds)
{
    if (!m_connection)
        return;
    xcb_flush(m_connection);
    const QDeadlineTimer deadline(timeoutMilliseconds);
    // The message comes through Qt's own connection, so the loop has to run. Clicks, keys,
    // the close box and timers stay queued; a press that still comes in waits for the
    // running handler.
    while (m_shown < m_value && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        if (m_shown < m_value)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

bool FrameSync::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_windowWidget)
        m_paintedSince = true;
    return false;
}

bool FrameSync::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->window != m_window)
        return false;
    if (client->type == m_frameDrawn) {
        const std::uint64_t value =
            client->data.data32[0] | (static_cast<std::uint64_t>(client->data.data32[1]) << 32);
        if (value > m_shown)
            m_shown = value;
        return true;
    }
    return client->type == m_frameTimings;
}

#else

void FrameSync::attach(QWidget *) {}

void FrameSync::paintNow(QWidget *widget)
{
    widget->repaint();
    commitNow();
}

bool FrameSync::nativeEventFilter(const QByteArray &, void *, qintptr *) { return false; }

bool FrameSync::eventFilter(QObject *, QEvent *) { return false; }

#endif
