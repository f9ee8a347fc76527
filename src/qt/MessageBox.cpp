// A small dialog of our own rather than QMessageBox: the text must wrap at half the screen
// width, the box must sit at the centre of the screen, and it must make no sound.
#include "MessageBox.h"

#include "FormTexts.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QStyle::StandardPixmap iconFor(BoxKind kind)
{
    return kind == BoxKind::Error ? QStyle::SP_MessageBoxCritical
                                  : QStyle::SP_MessageBoxInformation;
}

} // namespace

void showMessageBox(QWidget *window, BoxKind kind, const QString &title, const QString &text)
{
    QDialog box(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setModal(true);

    auto *layout = new QGridLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(16);

    if (kind != BoxKind::Notice) {
        auto *icon = new QLabel(&box);
        icon->setObjectName(QStringLiteral("icon"));
        const int extent = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        icon->setPixmap(box.style()->standardIcon(iconFor(kind), nullptr, &box).pixmap(extent));
        icon->setAlignment(Qt::AlignTop);
        layout->addWidget(icon, 0, 0, Qt::AlignTop);
    }

    QScreen *screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    auto *label = new QLabel(&box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // Wide enough for the longest line, but never wider than half the screen.
    const int longest = label->fontMetrics().size(0, label->text()).width();
    label->setFixedWidth(qMin(longest + 1, screen->geometry().width() / 2));
    layout->addWidget(label, 0, 1);

    auto *ok = new QPushButton(QString::fromUtf8(FormTexts::Ok), &box);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row, 1, 0, 1, 2);
    ok->setFocus();

    box.adjustSize();
    // Before its first show, move() places the box's frame, which Qt doesn't know yet, so
    // the box takes the frame that the window manager gave the main window.
    QMargins frame;
    if (window != nullptr && window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QSize framed = box.size().grownBy(frame);
    const QRect area = screen->geometry();
    box.move(area.x() + (area.width() - framed.width()) / 2,
             area.y() + (area.height() - framed.height()) / 2);
    box.exec();
}
