// PCG32's XSH RR output over a 64-bit linear congruential state.
#include "RandomSource.h"


namespace {

constexpr std::uint64_t GameStream = 0x706f74656d75; // "potemu"

} // namespace

void RandomSource::seed(std::uint32_t clockValue) { seed(clockValue, GameStream); }

void RandomSource::seed(std::uint64_t initialState, std::uint64_t stream)
{
    m_state = 0;
    // The low bit keeps the increment odd, which the generator needs for its full 2^64 period.
    m_increment = (stream << 1) | 1;
    next();
    m_state += initialState;
    next();
}

std::uint32_t RandomSource::next()
{
    const std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    // The mask makes a rotation of 0 shift left by 0, since a shift by 32 would be undefined.
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31));
}

int RandomSource::below(int n)
{
    if (n < 1)
        return 0;
    const auto bound = static_cast<std::uint32_t>(n);
    // This is 2^32 mod n in 32-bit arithmetic: for n = 6 it is 4, so 0 to 3 are redrawn and the
    // 4294967292 values left divide evenly by 6.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t value = next();
        if (value >= threshold)
            return static_cast<int>(value % bound);
    }
}
