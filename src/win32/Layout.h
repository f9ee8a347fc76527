// Where everything in the window goes at a display's density.
#pragma once

#include "Win32.h"

// Made for 96 dots per inch; every other density scales it by dots per inch over 96.
struct Layout {
    SIZE client;
    RECT picture;
    POINT label;
    RECT button1;
    RECT button2;
    RECT button3;
    int fontHeight; // character height, without internal leading
};

int scaled(int pixels, UINT dpi);
Layout layoutFor(UINT dpi);
