// The window as laid out for 96 dots per inch. Qt's device-independent pixels scale the
// whole layout, MovePicture's positions included, with the display's density.
#include "TForm12.h"

#include "ApplicationTitle.h"
#include "FormLayout.h"
#include "FormTexts.h"
#include "MenuAccessKeys.h"
#include "MenuCaption.h"
#include "MessageBox.h"
#include "PictureArea.h"
#include "PictureFile.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include <array>
#include <chrono>
#include <thread>
#include <utility>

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
    setWindowTitle(QString::fromUtf8(FormTexts::Title));

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    const bool accessKeys = localeWantsAccessKeys();
    N1 = MainMenu1->addAction(qt(markedCaption(menuCaption(Control::N1, accessKeys), "&")));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = MainMenu1->addAction(qt(markedCaption(menuCaption(Control::N2, accessKeys), "&")));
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

    Button1 = addButton("Button1", qt(FormLayout::Button1));
    Button2 = addButton("Button2", qt(FormLayout::Button2));
    Button3 = addButton("Button3", qt(FormLayout::Button3));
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
    // Hidden until FormCreate gives the window its start state.
    pushButton->setEnabled(false);
    pushButton->setVisible(false);
    return pushButton;
}

void TForm12::FormCreate(QObject *) { m_middleEnd.FormCreate(); }

void TForm12::N1Click(QObject *) { m_middleEnd.press(Control::N1); }

void TForm12::N2Click(QObject *) { m_middleEnd.press(Control::N2); }

void TForm12::Button1Click(QObject *) { m_middleEnd.press(Control::Button1); }

void TForm12::Button2Click(QObject *) { m_middleEnd.press(Control::Button2); }

void TForm12::Button3Click(QObject *) { m_middleEnd.press(Control::Button3); }

QPushButton *TForm12::button(Button which) const
{
    return std::array{Button1, Button2, Button3}[static_cast<std::size_t>(which)];
}

void TForm12::ShowLine(const std::string &text)
{
    meslabel->setText(qt(text));
    meslabel->resize(meslabel->sizeHint());
}

void TForm12::SetButtonCaption(Button which, const std::string &text)
{
    button(which)->setText(qt(text));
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

void TForm12::showPicture(Picture picture)
{
    Image1->setPicture(PictureFile::toImage(std::move(picture)));
}

void TForm12::describePicture(const std::string &description)
{
    Image1->setAccessibleDescription(qt(description));
}

void TForm12::MovePicture(int left) { Image1->move(left, Image1->y()); }

void TForm12::RepaintPicture() { m_frameSync.paintNow(Image1); }

void TForm12::showBox(BoxKind kind, const std::string &title, const std::string &text)
{
    showMessageBox(this, kind, qt(title), qt(text));
}

std::string TForm12::applicationTitle() { return ::applicationTitle().toStdString(); }

std::uint32_t TForm12::clockValue()
{
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::vector<std::uint8_t> TForm12::readPicture(const std::string &fileName, std::int64_t maxBytes)
{
    return PictureFile::readBytes(qt(fileName), maxBytes);
}

std::string TForm12::absoluteName(const std::string &fileName)
{
    return PictureFile::absolutePath(qt(fileName)).toStdString();
}

void TForm12::CloseWindow() { close(); }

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
            if (watched == Button1 || watched == Button2 || watched == Button3) {
                const Control control = watched == Button1   ? Control::Button1
                                        : watched == Button2 ? Control::Button2
                                                             : Control::Button3;
                m_middleEnd.press(control, key->isAutoRepeat());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
