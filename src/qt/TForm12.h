// The program's one window. It lays out the controls, carries out the window operations
// on them, and hands every click to the story.
#pragma once

#include "FrameSync.h"
#include "Play.h"
#include "WindowOperations.h"

#include <QMainWindow>

#include <deque>
#include <functional>
#include <random>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class PictureArea;

class TForm12 : public QMainWindow, public WindowOperations {
    Q_OBJECT
public:
    explicit TForm12(QWidget *parent = nullptr);

    const Play &play() const { return m_play; }

    void ShowLine(const std::string &text) override;
    void SetButtonCaption(Button button, const std::string &text) override;
    void ShowButton(Button button) override;
    void HideButton(Button button) override;
    void LoadPicture(const std::string &fileName) override;
    void MovePicture(int left) override;
    void RepaintPicture() override;
    void ShowNotice(const std::string &text) override;
    void ShowInformation(const std::string &text) override;
    void CloseWindow() override;
    int RandomBelow(int n) override;
    void Pause(int milliseconds) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(QObject *Sender);
    void N1Click(QObject *Sender);
    void N2Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);

    void handle(const std::function<void()> &handler);
    QPushButton *button(Button which) const;
    QPushButton *addButton(const char *name, const QRect &geometry);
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
    bool m_frameSyncAttached = false;
    bool m_waitingForFrame = false;
    std::deque<std::function<void()>> m_deferred;
    Play m_play{*this};
    std::mt19937 m_random;
};
