// The program's one window. It lays out the controls, carries out on them what the middle
// end asks, and hands every click, key and menu choice to it.
#pragma once

#include "FrontEnd.h"
#include "Handles.h"
#include "MiddleEnd.h"
#include "PictureFile.h"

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

class TForm12 : public FrontEnd {
public:
    TForm12() = default;
    TForm12(const TForm12 &) = delete;
    TForm12 &operator=(const TForm12 &) = delete;

    // Creates the window and its controls and shows it as the starter asked. When it can't,
    // it says why in the system's error box, since nothing else is on the screen to say it.
    bool create(HINSTANCE instance, int showCommand);
    HWND hwnd() const { return m_window; }
    // The main loop's keyboard step: true when the message has been dealt with.
    bool translateKeys(MSG &message);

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
    void applyLayout(const RECT *suggestedFrame = nullptr);
    void sizeLabel();
    void fitFrameToClient(const POINT *place = nullptr);
    void holdFrame();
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
    LoadedPicture m_picture;
    int m_pictureLeft = 32;    // unscaled, as MovePicture gets it
    GdiObject<HRGN> m_vacated; // where the picture was, not yet painted white
    HWND m_focusBeforeDeactivation = nullptr;
    POINT m_place{}; // the frame's corner when it last had the layout's client area
    bool m_placed = false;
    DWORD m_controlsError = ERROR_SUCCESS; // why a control could not be made

    MiddleEnd m_middleEnd{*this};
};
