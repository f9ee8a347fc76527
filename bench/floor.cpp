// The game's window with nothing behind it: the same widgets, fonts and geometry, no story,
// no pictures and no icon. Whatever start-up costs this has, the game can't do without.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace {

QFont windowFont()
{
    QFont font;
    // Qt tries the families in this order, so the font actually loaded depends on what the machine
    // has installed.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("VL Gothic")});
    font.setPixelSize(11);
    return font;
}

// The geometry is relative to parent, which also owns the button and deletes it.
QPushButton *addButton(QWidget *parent, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setGeometry(geometry);
    return button;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before any widget. Being declared before window, it is also destroyed after it.
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ぽてむぱせみさんと遊ぼう"));
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);

    auto *menuBar = new QMenuBar(&window);
    // Keeps the menu bar inside the window even where the desktop has a global one, so it always
    // adds to the window's height.
    menuBar->setNativeMenuBar(false);
    menuBar->addAction(QStringLiteral("やめる"));
    menuBar->addAction(QStringLiteral("ちょさくけん"));
    window.setMenuBar(menuBar);

    auto *client = new QWidget(&window);
    client->setFixedSize(274, 308);
    client->setFont(windowFont());
    window.setCentralWidget(client);

    (new QWidget(client))->setGeometry(32, 8, 210, 180);

    auto *label = new QLabel(client);
    label->setTextFormat(Qt::PlainText);
    QFont bold = windowFont();
    bold.setBold(true);
    label->setFont(bold);
    label->move(8, 216);
    label->setText(QStringLiteral("「ぽてむぱせみさんと遊ぼう」"));
    // No layout manages the label, so it must be sized by hand, and only after the font and text
    // that sizeHint depends on.
    label->resize(label->sizeHint());

    // Hidden explicitly, so that showing the window doesn't show them, yet they are still created
    // and their cost is counted. The visible button spans both, from 8 to 264.
    for (QPushButton *hidden :
         {addButton(client, {8, 252, 120, 46}), addButton(client, {144, 252, 120, 46})}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }
    addButton(client, {8, 252, 256, 46})->setText(QStringLiteral("ぽてむぱせみさんを呼ぶ"));

    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.show();
    return QApplication::exec();
}
