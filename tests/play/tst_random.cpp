// The random source: the generator's published values, the game's draws for a few seeds,
// which every build must reproduce, and draws that favour no value.
#include "RandomSource.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// A "game" row seeds through the 32-bit overload. In the other rows the stream column is a number
// too, and it goes in second, after the seed, the reverse of the column order.
TEST_CASE("one seed draws the same on every platform")
{
    const auto table = testdata::rows(DRAWS_TABLE, {"stream", "seed", "bound", "draws"});
    for (const testdata::Row &row : table) {
        const std::string &stream = row[0], &seed = row[1], &bound = row[2], &draws = row[3];
        CAPTURE(stream);
        CAPTURE(seed);
        CAPTURE(bound);

        RandomSource random;
        if (stream == "game")
            random.seed(static_cast<std::uint32_t>(std::stoull(seed)));
        else
            random.seed(std::stoull(seed), std::stoull(stream));
        std::istringstream expected(draws);
        std::vector<std::uint64_t> want, got;
        // The expected list drives the loop: each number read from it takes one draw, so a row
        // listing five numbers compares five draws.
        for (std::uint64_t value = 0; expected >> value;) {
            want.push_back(value);
            got.push_back(bound == "raw"
                              ? random.next()
                              : static_cast<std::uint64_t>(random.below(std::stoi(bound))));
        }
        // With no expected numbers, two empty vectors would compare equal and the row would pass
        // without a draw.
        CHECK(!want.empty());
        CHECK(got == want);
    }
    CHECK(!table.empty());
}

TEST_CASE("draws below n are 0 to n-1, each about as often as the others")
{
    // 30000 draws over 15 values make 2000 expected for each, so the check below accepts counts
    // from 1701 to 2299.
    constexpr int Range = 15, Draws = 30000;
    RandomSource random;
    random.seed(std::uint32_t{20261217});
    std::vector<int> counts(Range, 0);
    for (int i = 0; i < Draws; ++i) {
        const int value = random.below(Range);
        // REQUIRE ends the test here, before a value out of range could index counts.
        REQUIRE(value >= 0);
        REQUIRE(value < Range);
        ++counts[static_cast<std::size_t>(value)];
    }
    // Each count is within about seven standard deviations of its expectation.
    for (const int count : counts) {
        CAPTURE(count);
        CHECK(std::abs(count - Draws / Range) < 300);
    }
}

TEST_CASE("two seeds give different first draws")
{
    RandomSource first, second;
    first.seed(std::uint32_t{1});
    second.seed(std::uint32_t{2});
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) {
        a.push_back(first.below(10));
        b.push_back(second.below(10));
    }
    CHECK(a != b);
}

TEST_CASE("a draw below a bound under 1 gives 0, and takes no value from the source")
{
    for (const int bound : {0, -1, -15, INT_MIN}) {
        CAPTURE(bound);
        // Both sources start from the same seed, so their next values agree only if below() left
        // the first one where it was.
        RandomSource random, untouched;
        random.seed(std::uint32_t{7});
        untouched.seed(std::uint32_t{7});
        CHECK(random.below(bound) == 0);
        CHECK(random.next() == untouched.next());
    }
    // The edges that do have values.
    RandomSource random;
    random.seed(std::uint32_t{7});
    for (int i = 0; i < 100; ++i) {
        REQUIRE(random.below(1) == 0);
        const int value = random.below(INT_MAX);
        REQUIRE(value >= 0);
        REQUIRE(value < INT_MAX);
    }
}
