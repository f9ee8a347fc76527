// A decoded picture: opaque 32-bit pixels, top row first.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Leaves new pixels unset: the decoder writes every one of them, and a picture at the size
// limit would otherwise be cleared once more for nothing.
template <typename T> class UnsetAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U> UnsetAllocator(const UnsetAllocator<U> &) noexcept {}

    template <typename U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
    template <typename U, typename... Args> void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

struct Picture {
    int width = 0;
    int height = 0;
    // 0xffRRGGBB, row after row with no padding: the memory layout of Qt's RGB32 images and
    // of a top-down 32-bit DIB section alike.
    std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels;

    bool isEmpty() const { return width == 0 || height == 0; }
    std::uint32_t pixel(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
