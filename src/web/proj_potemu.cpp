// Creates the window when the page has loaded the module; from then on the page's queue
// hands in one press at a time.
#include "TForm12.h"

#include <emscripten.h>

namespace {

TForm12 *Form12 = nullptr;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void potemu_press(int control, int repeated)
{
    if (Form12 != nullptr && control >= 0 && control <= static_cast<int>(Control::N2))
        Form12->press(static_cast<Control>(control), repeated != 0);
}

// The runtime stays after main returns, and with it the window: nothing ever destroys it, so
// that the engine carries no destructor for it.
int main()
{
    Form12 = new TForm12;
    return 0;
}
