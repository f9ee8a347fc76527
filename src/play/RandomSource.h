// The one random source of a run: PCG32 (O'Neill, 2014), written out here so that one seed
// draws the same on every platform and standard library.
#pragma once

#include <cstdint>

class RandomSource {
public:
    // The game's seeding: the clock's value on a stream of our own.
    void seed(std::uint32_t clockValue);
    // As pcg32_srandom_r(initialState, stream).
    void seed(std::uint64_t initialState, std::uint64_t stream);
    std::uint32_t next();
    // 0 to n-1, all alike: draws below 2^32 mod n are thrown back, so no value gets one more.
    // For n < 1 there is no such value: gives 0, as a range of one would, and draws nothing.
    int below(int n);

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 1;
};
