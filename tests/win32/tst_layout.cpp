// The window's layout at the densities Windows offers; Wine has one density and never
// announces a change, so the layout function is tested here for all of them.
#include "Layout.h"

#include <doctest/doctest.h>

#include <initializer_list>

namespace {

struct Case {
    UINT dpi;
    SIZE client;
    RECT picture;
    POINT label;
    RECT button1, button2, button3;
    int fontHeight;
};

bool same(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_CASE("the layout scales with the density alone, rounding each edge to the nearest pixel")
{
    // 120 dpi is the awkward one: 274 * 1.25 = 342.5 and 8 * 1.25 = 10.
    const Case cases[] = {
        {96,
         {274, 308},
         {32, 8, 242, 188},
         {8, 216},
         {8, 252, 128, 298},
         {144, 252, 264, 298},
         {8, 252, 264, 298},
         11},
        {120,
         {343, 385},
         {40, 10, 303, 235},
         {10, 270},
         {10, 315, 160, 373},
         {180, 315, 330, 373},
         {10, 315, 330, 373},
         14},
        {144,
         {411, 462},
         {48, 12, 363, 282},
         {12, 324},
         {12, 378, 192, 447},
         {216, 378, 396, 447},
         {12, 378, 396, 447},
         17},
        {192,
         {548, 616},
         {64, 16, 484, 376},
         {16, 432},
         {16, 504, 256, 596},
         {288, 504, 528, 596},
         {16, 504, 528, 596},
         22},
    };
    for (const Case &expected : cases) {
        CAPTURE(expected.dpi);
        const Layout layout = layoutFor(expected.dpi);
        CHECK(layout.client.cx == expected.client.cx);
        CHECK(layout.client.cy == expected.client.cy);
        CHECK(same(layout.picture, expected.picture));
        CHECK(layout.label.x == expected.label.x);
        CHECK(layout.label.y == expected.label.y);
        CHECK(same(layout.button1, expected.button1));
        CHECK(same(layout.button2, expected.button2));
        CHECK(same(layout.button3, expected.button3));
        CHECK(layout.fontHeight == expected.fontHeight);
    }
}

TEST_CASE("at every density the controls stay inside the client area and keep their row")
{
    for (const UINT dpi : {96u, 120u, 144u, 168u, 192u, 240u, 288u}) {
        CAPTURE(dpi);
        const Layout layout = layoutFor(dpi);
        for (const RECT &control :
             {layout.picture, layout.button1, layout.button2, layout.button3}) {
            CHECK(control.left >= 0);
            CHECK(control.right <= layout.client.cx);
            CHECK(control.bottom <= layout.client.cy);
        }
        // Button3 covers exactly the two others, whose gap it hides.
        CHECK(layout.button3.left == layout.button1.left);
        CHECK(layout.button3.right == layout.button2.right);
        CHECK(layout.button1.top == layout.button3.top);
        CHECK(layout.button2.bottom == layout.button3.bottom);
        CHECK(layout.button1.right < layout.button2.left);
        // The label's line lies between the picture and the buttons.
        CHECK(layout.label.y > layout.picture.bottom);
        CHECK(layout.label.y + layout.fontHeight < layout.button1.top);
    }
}

TEST_CASE("after a shake the picture rests at its scaled place")
{
    // The shake's last step is MovePicture(32) in 96-dpi pixels; resting at an unscaled 32 on
    // a denser screen would leave the picture off its own place by the difference.
    struct Density {
        UINT dpi;
        int restingLeft;
    };
    for (const Density &density :
         {Density{96, 32}, Density{120, 40}, Density{144, 48}, Density{168, 56}, Density{192, 64},
          Density{240, 80}, Density{288, 96}}) {
        CAPTURE(density.dpi);
        CHECK(scaled(32, density.dpi) == density.restingLeft);
        CHECK(layoutFor(density.dpi).picture.left == density.restingLeft);
    }
}
