// A decoded picture as both front ends paint it: opaque 32-bit pixels, top row first.
#pragma once

#include <cstdint>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    // 0xffRRGGBB, row after row with no padding: the memory layout of Qt's RGB32 images and
    // of a top-down 32-bit DIB section alike.
    std::vector<std::uint32_t> pixels;

    bool isEmpty() const { return width == 0 || height == 0; }
    std::uint32_t pixel(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
