// Starts the program, creates the window and runs the loop until the window closes.
#include "ApplicationTitle.h"
#include "TForm12.h"

#include <shobjidl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The taskbar groups the window under the application title, as WM_CLASS does on Linux.
    SetCurrentProcessExplicitAppUserModelID(applicationTitle().c_str());

    TForm12 Form12;
    if (!Form12.create(instance, showCommand))
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (Form12.translateKeys(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
