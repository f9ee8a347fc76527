// The window as laid out for 96 dots per inch. Qt's device-independent pixels scale the
// whole layout, MovePicture's positions included, with the display's density.
#include "TForm12.h"

#include "ApplicationTitle.h"
#include "ErrorGuard.h"
#include "FormLayout.h"
#include "MenuAccessKeys.h"
#include "MessageBox.h"
#include "PictureArea.h"
#include "PictureDescriptions.h"
#include "PictureFile.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

QString qt(const std::string &text) { return QString::fromStdString(text); }

QRect qt(const FormLayout::Rect &rect) { return {rect.left, rect.top, rect.width, rect.height}; }

QFont windowFont()
{
    QFont font;
    // Tahoma rarely exists here; the next faces show Japanese.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("VL Gothic")});
    font.setPixelSize(FormLayout::FontPixels);
    return font;
}

} // namespace

TForm12::TForm12(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QString::fromUtf8(FormLayout::Title));

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    const bool accessKeys = localeWantsAccessKeys();
    N1 = MainMenu1->addAction(menuCaption(QString::fromUtf8(FormLayout::N1Caption),
                                          QLatin1Char(FormLayout::N1AccessKey), accessKeys));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = MainMenu1->addAction(menuCaption(QString::fromUtf8(FormLayout::N2Caption),
                                          QLatin1Char(FormLayout::N2AccessKey), accessKeys));
    N2->setObjectName(QStringLiteral("N2"));
    setMenuBar(MainMenu1);

    // The window's font belongs to the client area so that the menu bar keeps the system's.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(FormLayout::ClientWidth, FormLayout::ClientHeight);
    m_client->setFont(windowFont());
    setCentralWidget(m_client);

    Image1 = new PictureArea(m_client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(qt(FormLayout::Image1));

    meslabel = new QLabel(m_client);
    meslabel->setObjectName(QStringLiteral("meslabel"));
    meslabel->setTextFormat(Qt::PlainText);
    QFont bold = windowFont();
    bold.setBold(true);
    meslabel->setFont(bold);
    meslabel->move(FormLayout::LabelLeft, FormLayout::LabelTop);
    ShowLine(FormLayout::StartLine);

    Button1 = addButton("Button1", qt(FormLayout::Button1));
    Button2 = addButton("Button2", qt(FormLayout::Button2));
    Button3 = addButton("Button3", qt(FormLayout::Button3));
    Button3->setText(QString::fromUtf8(FormLayout::Button3Caption));
    for (QPushButton *hidden : {Button1, Button2}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(N2); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });

    // A fixed frame: the window is exactly as large as the menu bar and the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate(this);
}

QPushButton *TForm12::addButton(const char *name, const QRect &geometry)
{
    auto *pushButton = new QPushButton(m_client);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setGeometry(geometry);
    pushButton->installEventFilter(this);
    return pushButton;
}

void TForm12::FormCreate(QObject *)
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_random.seed(static_cast<std::uint32_t>(ticks));
}

void TForm12::N1Click(QObject *)
{
    handle([this] { m_play.N1Click(); });
}

void TForm12::N2Click(QObject *)
{
    handle([this] { ShowInformation(FormLayout::Credits); });
}

void TForm12::Button1Click(QObject *)
{
    handle([this] { m_play.Button1Click(); });
}

void TForm12::Button2Click(QObject *)
{
    handle([this] { m_play.Button2Click(); });
}

void TForm12::Button3Click(QObject *)
{
    handle([this] { m_play.Button3Click(); });
}

// Waiting for the compositor runs the event loop, and a call from the accessibility bus can
// come in then: its handler runs after the one that waits, as a click would.
void TForm12::handle(const std::function<void()> &handler)
{
    if (m_waitingForFrame) {
        m_deferred.push_back(handler);
        return;
    }
    runGuarded(this, handler);
    while (!m_deferred.empty() && !m_waitingForFrame) {
        const std::function<void()> next = std::move(m_deferred.front());
        m_deferred.pop_front();
        runGuarded(this, next);
    }
}

QPushButton *TForm12::button(Button which) const
{
    switch (which) {
    case Button::Button1:
        return Button1;
    case Button::Button2:
        return Button2;
    case Button::Button3:
        break;
    }
    return Button3;
}

void TForm12::ShowLine(const std::string &text)
{
    const QString line = qt(text);
    if (meslabel->text() == line)
        return;
    meslabel->setText(line);
    meslabel->resize(meslabel->sizeHint());
}

void TForm12::SetButtonCaption(Button which, const std::string &text)
{
    QPushButton *target = button(which);
    const QString caption = qt(text);
    if (target->text() != caption)
        target->setText(caption);
}

void TForm12::ShowButton(Button which)
{
    QPushButton *target = button(which);
    target->setEnabled(true);
    target->setVisible(true);
}

void TForm12::HideButton(Button which)
{
    QPushButton *target = button(which);
    // Qt would hand the focus to the next button; it belongs to the window instead.
    if (focusWidget() == target)
        m_client->setFocus(Qt::OtherFocusReason);
    target->setEnabled(false);
    target->setVisible(false);
}

void TForm12::LoadPicture(const std::string &fileName)
{
    Image1->setPicture(PictureFile::read(qt(fileName)));
    // After the read: a picture that failed to load leaves the old words with the old picture.
    Image1->setAccessibleDescription(qt(pictureDescription(fileName)));
}

void TForm12::MovePicture(int left) { Image1->move(left, Image1->y()); }

void TForm12::RepaintPicture()
{
    m_frameSync.beginDrawing();
    Image1->repaint();
    m_frameSync.endDrawing();
    // Sent is not drawn: on a busy machine the X server can take much of the pause to get
    // to the step. A round trip returns once it has drawn everything sent before.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Qt's offscreen platform answers too, with no connection.
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // Then the compositor's frame, where the window manager tells when it was shown.
        m_waitingForFrame = true;
        m_frameSync.waitShown(100);
        m_waitingForFrame = false;
        return;
    }
    // Qt's Wayland platform sends the commit only when the event loop is about to wait, and
    // the pause that follows doesn't wait in the loop. The signal is what the platform
    // listens for: it flushes the connection, and whatever it reads waits in Qt's queue.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        emit dispatcher->aboutToBlock();
}

void TForm12::ShowNotice(const std::string &text)
{
    showMessageBox(this, MessageKind::Notice, applicationTitle(), qt(text));
}

void TForm12::ShowInformation(const std::string &text)
{
    showMessageBox(this, MessageKind::Information, QStringLiteral("情報"), qt(text));
}

void TForm12::CloseWindow() { close(); }

int TForm12::RandomBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

// Blocks the thread outright: nothing is painted and input waits in the queue.
void TForm12::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TForm12::focusFirstButtonIfNone()
{
    if (!isActiveWindow())
        return;
    QWidget *focused = focusWidget();
    for (QPushButton *candidate : {Button1, Button2, Button3}) {
        if (focused == candidate && candidate->isVisible() && candidate->isEnabled())
            return;
    }
    for (QPushButton *candidate : {Button1, Button2, Button3}) {
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
    m_client->setFocus(Qt::ActiveWindowFocusReason);
}

// Under a fractional scale Qt asks the window manager for resize steps of two device pixels
// counted from nothing, and openbox rounds an odd fixed size down to a step. Counted from
// the fixed size itself, the steps leave it whole. Only a shown window passes it on.
void TForm12::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_frameSyncAttached) {
        m_frameSync.attach(this);
        m_frameSyncAttached = true;
    }
    QMainWindow::showEvent(event);
    setBaseSize(size());
}

void TForm12::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt restores the last focused widget after this event; apply our rule after it.
    // A restore soon after a minimize comes as a state change alone: Qt's X11 platform
    // takes a focus loss that short for no deactivation at all.
    const bool restored = event->type() == QEvent::WindowStateChange && !isMinimized();
    if ((event->type() == QEvent::ActivationChange || restored) && isActiveWindow())
        QMetaObject::invokeMethod(this, &TForm12::focusFirstButtonIfNone, Qt::QueuedConnection);
}

// Push buttons outside dialogs ignore Enter; here it presses the focused one as Space does.
bool TForm12::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (auto *pushButton = qobject_cast<QPushButton *>(watched)) {
                if (!key->isAutoRepeat())
                    pushButton->click();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
