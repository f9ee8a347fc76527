// The window on Qt's offscreen platform: its layout, its operations, its boxes and its
// keyboard rules.
#include "ApplicationTitle.h"
#include "BitmapWriter.h"
#include "MenuAccessKeys.h"
#include "MenuCaption.h"
#include "PictureArea.h"
#include "PictureLoading.h"
#include "TForm12.h"
#include "TestData.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>

namespace {

// A copy of what a box showed, taken while it was open, because the checks run after it has
// closed. `seen` stays false if no box came up.
struct BoxSeen {
    bool seen = false;
    QString title;
    bool hasIcon = false;
    QString text;
    bool okHasFocus = false;
};

// Runs `open`; once the modal box it opens is up, notes what it shows and presses `key`.
// A box that doesn't close on the key is closed after a while, and the test fails.
BoxSeen answerBox(const std::function<void()> &open, Qt::Key key = Qt::Key_Return)
{
    BoxSeen seen;
    bool stuck = false;
    QTimer poll;
    // `open` doesn't return until the box closes, so the box has to be answered from a timer that
    // runs inside the box's own event loop.
    poll.setInterval(10);
    QElapsedTimer since, waiting;
    waiting.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null before the box opens and again once it has closed, so those ticks do nothing. After
        // 3 seconds a box that never became active is answered all the same, and `okHasFocus` then
        // tells what was wrong.
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // The OK button takes the focus once the box is the active window.
        if (box == nullptr || (!seen.seen && !box->isActiveWindow() && waiting.elapsed() < 3000))
            return;
        // The first tick that gets here reads the box and presses the key; later ones only watch
        // for a box that stays. The flag is set first, so the key is pressed once.
        if (!seen.seen) {
            seen.seen = true;
            seen.title = box->windowTitle();
            seen.hasIcon = box->findChild<QLabel *>("icon") != nullptr;
            // A box must have children named "text" and "ok"; only the icon may be absent.
            seen.text = box->findChild<QLabel *>("text")->text();
            auto *ok = box->findChild<QPushButton *>("ok");
            seen.okHasFocus = ok->hasFocus() && ok->isDefault();
            since.start();
            // The key goes where a real one would, to the widget with the focus, so a box that
            // gives OK no focus isn't helped along.
            QWidget *target = box->focusWidget() != nullptr ? box->focusWidget() : box;
            QTest::keyClick(target, key);
        } else if (since.elapsed() > 2000) {
            stuck = true;
            box->reject();
        }
    });
    poll.start();
    open();
    if (stuck)
        qWarning("the box did not close on the key");
    // A stuck box gives back a blank record, so the caller's check of `seen` or of the title
    // fails.
    return stuck ? BoxSeen{} : seen;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the "files" folder on the first write; mkpath also succeeds when the folder is already
    // there.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Counts the paint events of the widgets it is installed on. It must be installed after the widget
// exists and must outlive the steps being counted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
};

} // namespace

// Each test gets a new window from init(), which cleanup() destroys, so the play's state never
// carries over. The folder of pictures is shared by the whole run, so a test that takes one away
// has to put it back.
class TForm12Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startLayout();
    void sameTextDoesNotRepaint();
    void labelSizesItselfToItsLine();
    void keyboardFocusRules();
    void boxesCloseOnEveryKey_data();
    void boxesCloseOnEveryKey();
    void creditsAreTheSameInEveryState();
    void missingPictureShowsErrorBoxAndEndsOnlyThatClick();
    void pictureDisplay_data();
    void pictureDisplay();
    void repaintPicturePaintsBeforeReturning();
    void pauseBlocksWithoutHandlingEvents();
    void closeWindowLetsTheHandlerFinish();
    void titleFromProgramName_data();
    void titleFromProgramName();
    void menuAccessKeys_data();
    void menuAccessKeys();

private:
    // Controls are found by object name. A missing one ends the whole run here, so callers can use
    // the result without a null check.
    template <typename T> T *find(const char *name) const
    {
        T *found = m_form->findChild<T *>(QLatin1String(name));
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QLabel *label() const { return find<QLabel>("meslabel"); }
    // As the middle end loads a picture into the window.
    void load(const std::string &fileName)
    {
        loadPicture(*m_form, fileName,
                    [&](Picture picture) { m_form->showPicture(std::move(picture)); });
    }
    QAction *action(const char *name) const { return find<QAction>(name); }
    void activate(QWidget *window);

    // Holds the "files" folder and is the working directory from initTestCase() on. It is declared
    // before the window, so it is destroyed after it.
    QTemporaryDir m_game;
    std::unique_ptr<TForm12> m_form;
};

void TForm12Test::initTestCase()
{
    // Must come before the first window. As menuAccessKeys() shows, this value of LC_ALL gives
    // captions without access keys, which is what startLayout() expects of the menu.
    qputenv("LC_ALL", "C.UTF-8");
    // One colour for each picture, so a single pixel tells which one is shown: potemu01 is red,
    // potemu02 green.
    const QList<QColor> colours = {Qt::red,       Qt::green,   Qt::blue,   Qt::cyan,
                                   Qt::gray,      Qt::magenta, Qt::yellow, Qt::darkRed,
                                   Qt::darkGreen, Qt::darkBlue};
    // The number is padded to two digits: i = 0 writes potemu01.bmp and i = 9 writes potemu10.bmp.
    for (int i = 0; i < 10; ++i)
        writeFile(
            m_game.filePath(QStringLiteral("files/potemu%1.bmp").arg(i + 1, 2, 10, QChar('0'))),
            BitmapWriter::solid(210, 180, colours[i]));
    // The tests load pictures by relative names such as "files/potemu01.bmp", which are looked up
    // from here.
    QDir::setCurrent(m_game.path());
}

void TForm12Test::init()
{
    m_form = std::make_unique<TForm12>();
    m_form->show();
    // Waits until the window is really on screen and active, since a widget has the keyboard focus
    // only in an active window.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    activate(m_form.get());
}

void TForm12Test::cleanup() { m_form.reset(); }

void TForm12Test::activate(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Handles what the activation left queued, such as focus changes, before the test looks.
    QCoreApplication::processEvents();
}

void TForm12Test::startLayout()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ぽてむぱせみさんと遊ぼう"));
    QCOMPARE(m_form->centralWidget()->size(), QSize(274, 308));
    // Equal limits mean that the user can't resize the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::white));

    QCOMPARE(find<PictureArea>("Image1")->geometry(), QRect(32, 8, 210, 180));
    QVERIFY(find<PictureArea>("Image1")->picture().isNull());
    QCOMPARE(label()->pos(), QPoint(8, 216));
    QCOMPARE(label()->text(), QStringLiteral("「ぽてむぱせみさんと遊ぼう」"));
    QVERIFY(label()->font().bold());
    QCOMPARE(label()->textFormat(), Qt::PlainText);

    // Button3 takes up the same strip as the other two together: both end at 144 + 120 = 8 + 256 =
    // 264. So it is shown when they are hidden, and a hidden button must be disabled too.
    const struct {
        const char *name;
        QRect geometry;
        bool shown;
        const char *caption;
    } buttons[] = {{"Button1", {8, 252, 120, 46}, false, ""},
                   {"Button2", {144, 252, 120, 46}, false, ""},
                   {"Button3", {8, 252, 256, 46}, true, "ぽてむぱせみさんを呼ぶ"}};
    for (const auto &expected : buttons) {
        QPushButton *pushButton = button(expected.name);
        QCOMPARE(pushButton->geometry(), expected.geometry);
        QCOMPARE(pushButton->isVisible(), expected.shown);
        QCOMPARE(pushButton->isEnabled(), expected.shown);
        QCOMPARE(pushButton->text(), QString::fromUtf8(expected.caption));
        QCOMPARE(pushButton->font().pixelSize(), 11);
    }
    // The order that Tab follows; keyboardFocusRules() walks it once the buttons are visible.
    QCOMPARE(button("Button1")->nextInFocusChain(), button("Button2"));
    QCOMPARE(button("Button2")->nextInFocusChain(), button("Button3"));
    QVERIFY(button("Button3")->hasFocus());

    QStringList items;
    for (QAction *item : m_form->menuBar()->actions())
        items << item->text();
    QCOMPARE(items, (QStringList{"やめる", "ちょさくけん"}));
    QVERIFY(m_form->menuBar()->font() != m_form->centralWidget()->font());
}

void TForm12Test::sameTextDoesNotRepaint()
{
    PaintCounter labelPaints, buttonPaints;
    label()->installEventFilter(&labelPaints);
    button("Button3")->installEventFilter(&buttonPaints);
    // Paints still pending from showing the window are handled first, then the counts start from
    // zero.
    QCoreApplication::processEvents();
    labelPaints.paints = buttonPaints.paints = 0;

    // The very line and caption that the window starts with, so nothing may be painted.
    m_form->ShowLine("「ぽてむぱせみさんと遊ぼう」");
    m_form->SetButtonCaption(Button::Button3, "ぽてむぱせみさんを呼ぶ");
    QCoreApplication::processEvents();
    QCOMPARE(labelPaints.paints + buttonPaints.paints, 0);

    // The other half of the proof: a real change does reach both counters, so the zero above
    // wasn't due to filters that see nothing. A repaint comes later from the event loop, hence the
    // wait.
    m_form->ShowLine("またね");
    m_form->SetButtonCaption(Button::Button3, "またね");
    QTRY_VERIFY(labelPaints.paints > 0 && buttonPaints.paints > 0);
}

void TForm12Test::labelSizesItselfToItsLine()
{
    // A usual line, a lone full-width space, which must still get its own width, and a line wider
    // than the window.
    for (const char *line : {"やあ　ぽてむぱせみさんだよ", "　",
                             "困ったことがあったらお姉さんが相談に乗るよ困ったことがあったら"}) {
        m_form->ShowLine(line);
        // The bare size of the text on one line, so the label may add no margin and may not wrap.
        const QSize text = QFontMetrics(label()->font()).size(Qt::TextSingleLine, line);
        QCOMPARE(label()->size(), text);
        QCOMPARE(label()->pos(), QPoint(8, 216));
        QVERIFY(!label()->wordWrap());
    }
    QVERIFY(label()->height() > 0);
    // The label still holds the last and longest line, which must run past the window's edge
    // instead of being wrapped or shrunk.
    QVERIFY(label()->geometry().right() > m_form->centralWidget()->width());
}

// Hiding the focused button parks the focus on the window; activation hands it to the first
// visible button; Enter and Space press only a focused button.
void TForm12Test::keyboardFocusRules()
{
    QWidget *client = m_form->centralWidget();
    QTest::keyClick(button("Button3"), Qt::Key_Return);
    QCOMPARE(m_form->play().PlayState, psMeeting);
    QCOMPARE(QApplication::focusWidget(), client);

    // With the focus on the window itself neither key may press a button; a press would have
    // started a talk and changed the line.
    const QString greeting = label()->text();
    QTest::keyClick(client, Qt::Key_Return);
    QTest::keyClick(client, Qt::Key_Space);
    QCOMPARE(label()->text(), greeting);

    QTest::keyClick(client, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("Button1"));
    QTest::keyClick(button("Button1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("Button2"));
    QTest::keyClick(button("Button2"), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button("Button1"));
    QTest::keyClick(button("Button1"), Qt::Key_Space);
    // The count shows that the key pressed the button once. Space and the keypad's Enter are both
    // tried, after Return on Button3 above.
    QCOMPARE(m_form->play().TalkCount, 1);
    QTest::keyClick(button("Button1"), Qt::Key_Enter);
    QCOMPARE(m_form->play().TalkCount, 2);

    // The quit item hides the focused talk button and shows the call button, unfocused.
    action("N1")->trigger();
    QCOMPARE(QApplication::focusWidget(), client);
    // Focus is handed out on activation, so another window takes the activation away and gives it
    // back.
    QWidget other;
    other.show();
    activate(&other);
    activate(m_form.get());
    QTRY_COMPARE(QApplication::focusWidget(), button("Button3"));
}

void TForm12Test::boxesCloseOnEveryKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TForm12Test::boxesCloseOnEveryKey()
{
    QFETCH(int, key);
    // A notice has the program's title and no icon, while an information box below has its own
    // title and an icon.
    const BoxSeen notice = answerBox(
        [&] { m_form->showBox(BoxKind::Notice, m_form->applicationTitle(), "たいへん！"); },
        Qt::Key(key));
    QVERIFY(notice.seen);
    QCOMPARE(notice.title, applicationTitle());
    QVERIFY(!notice.hasIcon);
    QCOMPARE(notice.text, QStringLiteral("たいへん！"));
    QVERIFY(notice.okHasFocus);

    // There is no separate check of `seen` here: a box that never came or got stuck leaves the
    // title empty, and the next comparison fails.
    const BoxSeen information =
        answerBox([&] { m_form->showBox(BoxKind::Information, "情報", "a\nb"); }, Qt::Key(key));
    QCOMPARE(information.title, QStringLiteral("情報"));
    QVERIFY(information.hasIcon);
    QCOMPARE(information.text, QStringLiteral("a\nb"));
}

void TForm12Test::creditsAreTheSameInEveryState()
{
    QList<BoxSeen> boxes;
    // Opens the credits and checks that neither the play's state nor the line on show has moved. A
    // failed comparison leaves only this lambda, but the test is still marked as failed.
    auto credits = [&] {
        const PlayStateValue state = m_form->play().PlayState;
        const QString line = label()->text();
        boxes << answerBox([&] { action("N2")->trigger(); });
        QCOMPARE(m_form->play().PlayState, state);
        QCOMPARE(label()->text(), line);
    };
    // Three moments: before the call, during the meeting, and after the quit item has ended the
    // meeting. In a meeting that item brings back the call button; it closes the window only when
    // no meeting is on.
    credits();
    button("Button3")->click();
    credits();
    action("N1")->trigger();
    credits();

    for (const BoxSeen &box : boxes) {
        QCOMPARE(box.title, QStringLiteral("情報"));
        QVERIFY(box.hasIcon);
        QCOMPARE(box.text, boxes.first().text);
        // Two carriage returns: a line break and one empty line between the two credits.
        QCOMPARE(box.text.split('\n').size(), 3);
        QVERIFY(box.text.split('\n')[1].isEmpty());
    }
}

void TForm12Test::missingPictureShowsErrorBoxAndEndsOnlyThatClick()
{
    const QString picture = m_game.filePath("files/potemu01.bmp");
    // Renamed, not deleted, so that the later tests find it again.
    QVERIFY(QFile::rename(picture, picture + ".away"));
    const BoxSeen error = answerBox([&] { button("Button3")->click(); });
    // Put back before any check, because a failed check returns at once and would leave the later
    // tests without the picture.
    QVERIFY(QFile::rename(picture + ".away", picture));

    QCOMPARE(error.title, applicationTitle());
    QVERIFY(error.hasIcon);
    QVERIFY2(error.text.contains(picture), qPrintable(error.text));
    QCOMPARE(m_form->play().PlayState, psWaiting);
    // The starting line has no full-width space (U+3000), so this shows that the click had already
    // changed the line when the picture failed. Only the steps after the picture are missing.
    QVERIFY(label()->text().contains(QChar(0x3000)));
    QVERIFY(button("Button3")->isVisible());
    QVERIFY(!button("Button1")->isVisible());

    // With the file back the same button works, so the error left nothing blocked. Red is
    // potemu01's colour.
    button("Button3")->click();
    QCOMPARE(m_form->play().PlayState, psMeeting);
    QCOMPARE(find<PictureArea>("Image1")->picture().pixelColor(0, 0), QColor(Qt::red));
}

void TForm12Test::pictureDisplay_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller") << QSize(10, 6);
    QTest::newRow("exact") << QSize(210, 180);
    QTest::newRow("larger") << QSize(300, 250);
    // An invalid size stands for a file of no bytes, which loads as an empty picture.
    QTest::newRow("empty file") << QSize();
}

// The picture sits at the area's top-left at its natural size, cut off at the area's edges,
// with white wherever it doesn't reach.
void TForm12Test::pictureDisplay()
{
    QFETCH(QSize, size);
    writeFile(m_game.filePath("files/test.bmp"),
              size.isValid() ? BitmapWriter::solid(size.width(), size.height(), Qt::blue)
                             : QByteArray());
    // A red picture fills the area first, so anything of it left behind shows up as red where blue
    // or white is wanted.
    load("files/potemu01.bmp");
    load("files/test.bmp");
    const QImage client = m_form->centralWidget()->grab().toImage();

    const QRect area(32, 8, 210, 180);
    // The part of the area that the picture reaches. A 10 by 6 picture covers x 32 to 41 and y 8
    // to 13; one of 300 by 250 is cut to the area's 210 by 180; an empty one covers nothing.
    const QRect covered = QRect(area.topLeft(), size.isValid() ? size : QSize()) & area;
    // The area's corners and centre, then (41, 13), the last pixel of the 10 by 6 picture, then
    // three points one pixel outside: left at 31, right at 32 + 210 = 242, below at 8 + 180 = 188.
    for (const QPoint &at : {area.topLeft(), area.center(), area.bottomRight(),
                             QPoint(area.left() + 9, area.top() + 5), QPoint(31, 8),
                             QPoint(242, 100), QPoint(100, 188)}) {
        const QColor want = covered.contains(at) ? QColor(Qt::blue) : QColor(Qt::white);
        QCOMPARE(client.pixelColor(at), want);
    }
}

void TForm12Test::repaintPicturePaintsBeforeReturning()
{
    auto *picture = find<PictureArea>("Image1");
    load("files/potemu02.bmp");
    // Gets the paint caused by loading out of the way before counting.
    QCoreApplication::processEvents();
    PaintCounter paints;
    picture->installEventFilter(&paints);

    // No events are handled from here on, so a paint that is counted must have happened inside the
    // call itself. The move alone paints nothing yet, and the repaint paints exactly once.
    m_form->MovePicture(24);
    QCOMPARE(picture->pos(), QPoint(24, 8));
    QCOMPARE(paints.paints, 0);
    m_form->RepaintPicture();
    QCOMPARE(paints.paints, 1);
    // Only the left edge is given; the top stays at 8 and the size is kept.
    m_form->MovePicture(32);
    QCOMPARE(picture->geometry(), QRect(32, 8, 210, 180));
}

void TForm12Test::pauseBlocksWithoutHandlingEvents()
{
    bool handled = false;
    // Due at once, so it would fire during the pause if the pause handled events.
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    m_form->Pause(40);
    QVERIFY(clock.elapsed() >= 40);
    QVERIFY(!handled);
    // The timer does fire once events are handled again, so it was only held back.
    QTRY_VERIFY(handled);
}

// The application's own loop, which ends with the last window: a close inside a handler
// ends it only once the handler is done, so the steps after the close still run.
void TForm12Test::closeWindowLetsTheHandlerFinish()
{
    QStringList order;
    // Runs as the first thing inside exec(), so that the close happens in a handler of the running
    // loop.
    QTimer::singleShot(0, m_form.get(), [&] {
        action("N1")->trigger(); // やめる before the call closes the window
        order << (m_form->isVisible() ? "still open" : "closed");
        m_form->ShowLine("あと");
        order << "the step after it";
    });
    // If the close doesn't end the loop, this does after 5 seconds, and both the order and the
    // exit code then fail.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [&] {
        order << "timed out";
        QApplication::exit(1);
    });
    stuck.start(5000);
    const int code = QApplication::exec();
    order << "the loop ended";
    QCOMPARE(order, (QStringList{"closed", "the step after it", "the loop ended"}));
    QCOMPARE(code, 0);
    // Closing only hides the window; `m_form` still owns it, so its label can be read until
    // cleanup().
    QCOMPARE(label()->text(), QStringLiteral("あと"));
}

// The rows are shared with the Win32 front end's test, so that the two rules can't drift.
void TForm12Test::titleFromProgramName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    std::vector<testdata::Title> rows;
    // A table that can't be read becomes a test failure with the reader's own message, and not an
    // exception thrown out through Qt's test runner.
    try {
        rows = testdata::titles(TITLE_TABLE);
    } catch (const testdata::TableError &error) {
        QFAIL(error.what());
    }
    QVERIFY2(!rows.empty(), "the title table has no rows");
    for (const testdata::Title &row : rows) {
        QTest::newRow(row.path.c_str())
            << QString::fromStdString(row.path) << QString::fromStdString(row.title);
    }
}

void TForm12Test::titleFromProgramName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(path), title);
}

void TForm12Test::menuAccessKeys_data()
{
    // The columns stand in order of precedence. A null array is a variable that isn't set, an
    // empty one is set to nothing, and both are passed over for the next.
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("accessKeys");
    QTest::newRow("Japanese LANG")
        << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8") << true;
    QTest::newRow("LC_ALL first") << QByteArray("C.UTF-8") << QByteArray()
                                  << QByteArray("ja_JP.UTF-8") << false;
    QTest::newRow("empty LC_ALL skipped")
        << QByteArray("") << QByteArray("zh_CN.UTF-8") << QByteArray("C") << true;
    QTest::newRow("Korean") << QByteArray("ko_KR") << QByteArray() << QByteArray() << true;
    // LC_MESSAGES decides before LANG is looked at, so the Japanese LANG has no say.
    QTest::newRow("English") << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("ja_JP")
                             << false;
    // "jam" starts with "ja" but is another language code, so comparing the first two letters
    // isn't enough.
    QTest::newRow("not a language prefix")
        << QByteArray() << QByteArray() << QByteArray("jam") << false;
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
}

void TForm12Test::menuAccessKeys()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, accessKeys);
    // Keeps unset apart from empty, as the environment does: null gives a null pointer, "" a
    // pointer to an empty string.
    auto orNull = [](const QByteArray &value) { return value.isNull() ? nullptr : value.data(); };
    QCOMPARE(localeWantsAccessKeys(orNull(lcAll), orNull(lcMessages), orNull(lang)), accessKeys);
    // The caption must follow the same answer: the marked letter is added in brackets after the
    // Japanese text, or left out altogether.
    QCOMPARE(QString::fromStdString(markedCaption(menuCaption(Control::N1, accessKeys), "&")),
             accessKeys ? "やめる(&Y)" : "やめる");
}

QTEST_MAIN(TForm12Test)
#include "tst_tform12.moc"
