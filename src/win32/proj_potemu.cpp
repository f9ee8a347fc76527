// Starts the program, creates the window and runs the loop until the window closes.
#include "TForm12.h"

#include <commctrl.h>

// No explicit AppUserModelID: the taskbar then groups the window by the program's path, which
// is what the installer's shortcut names, so a pinned shortcut and the window are one button.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Loads common controls 6, which the manifest names, before any box needs its icon call.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    TForm12 Form12;
    if (!Form12.create(instance, showCommand))
        return 1;
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam); // PostQuitMessage's code
        if (got == -1)
            return 1;
        if (Form12.translateKeys(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
