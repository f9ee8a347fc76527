// The program's one window. It lays out the controls, carries out on them what the middle
// end asks, and hands every click, key and menu choice to it.
#pragma once

#include "FrameSync.h"
#include "FrontEnd.h"
#include "MiddleEnd.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class PictureArea;

class TForm12 : public QMainWindow, public FrontEnd {
    Q_OBJECT
public:
    explicit TForm12(QWidget *parent = nullptr);

    const Play &play() const { return m_middleEnd.play(); }

    void ShowLine(const std::string &text) override;
    void SetButtonCaption(Button button, const std::string &text) override;
    void ShowButton(Button button) override;
    void HideButton(Button button) override;
    void MovePicture(int left) override;
    void RepaintPicture() override;
    void CloseWindow() override;
    void Pause(int milliseconds) override;
    void showPicture(Picture picture) override;
    void describePicture(const std::string &description) override;
    void showBox(BoxKind kind, const std::string &title, const std::string &text) override;
    std::string applicationTitle() override;
    std::uint32_t clockValue() override;
    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override;
    std::string absoluteName(const std::string &fileName) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Sees the buttons' keys because addButton installs the window as their filter. An Enter it
    // hands to the middle end is consumed, so the button never gets it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Comes last in the constructor, when the widgets the middle end acts on exist.
    void FormCreate(QObject *Sender);
    void N1Click(QObject *Sender);
    void N2Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);

    // Indexes an array with the enumerator's value, so Button must number its three buttons 0 to 2
    // in order.
    QPushButton *button(Button which) const;
    QPushButton *addButton(const char *name, const QRect &geometry);
    // Keeps the focus on a visible, enabled button; otherwise the first such button takes it, or
    // m_client if there is none.
    void focusFirstButtonIfNone();

    QWidget *m_client;
    PictureArea *Image1;
    QLabel *meslabel;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QMenuBar *MainMenu1;
    QAction *N1;
    QAction *N2;

    FrameSync m_frameSync;
    // Keeps a second show, after a hide, from attaching m_frameSync again.
    bool m_frameSyncAttached = false;
    // Bound to the window before the constructor's body has made any widget. Declared last, it is
    // destroyed first, while m_frameSync still exists.
    MiddleEnd m_middleEnd{*this};
};
