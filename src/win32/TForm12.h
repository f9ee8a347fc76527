// The program's one window. It lays out the controls, carries out the window operations on
// them, and hands every click to the story.
#pragma once

#include "Handles.h"
#include "PictureFile.h"
#include "Play.h"
#include "WindowOperations.h"

#include <deque>
#include <random>

// Control and menu IDs start at 100: IsDialogMessage turns Enter and Escape into IDOK (1)
// and IDCANCEL (2), which must reach nothing.
enum ControlId : int {
    Button1Id = 100,
    Button2Id,
    Button3Id,
    Image1Id,
    meslabelId,
    N1Id = 110,
    N2Id,
};

class TForm12 : public WindowOperations {
public:
    TForm12() = default;
    TForm12(const TForm12 &) = delete;
    TForm12 &operator=(const TForm12 &) = delete;

    // Creates the window and its controls and shows it as the starter asked.
    bool create(HINSTANCE instance, int showCommand);
    HWND handle() const { return m_window; }
    // The main loop's keyboard step: true when the message has been dealt with.
    bool translateKeys(MSG &message);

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

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    void FormCreate(HWND Sender);
    void N1Click(HWND Sender);
    void N2Click(HWND Sender);
    void Button1Click(HWND Sender);
    void Button2Click(HWND Sender);
    void Button3Click(HWND Sender);

    bool createControls();
    void command(int id);
    void runCommand(int id);
    void applyLayout(const RECT *suggestedFrame = nullptr);
    void sizeLabel();
    void fitFrameToClient();
    void paintPicture(HDC dc, const RECT &area) const;
    void activated(bool active);
    void rememberFocus();
    HWND button(Button which) const;
    bool isUsableButton(HWND window) const;

    HWND m_window = nullptr;
    HWND Image1 = nullptr;
    HWND meslabel = nullptr;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    HWND Button3 = nullptr;
    HMENU MainMenu1 = nullptr;

    UINT m_dpi = 96;
    Font m_font;
    Font m_boldFont;
    std::wstring m_line;
    LoadedPicture m_picture;
    int m_pictureLeft = 32;    // unscaled, as MovePicture gets it
    GdiObject<HRGN> m_vacated; // where the picture was, not yet painted white
    HWND m_focusBeforeDeactivation = nullptr;
    bool m_handling = false;    // a click's handler is running
    std::deque<int> m_deferred; // clicks that arrived meanwhile

    Play m_play{*this};
    std::mt19937 m_random;
};
