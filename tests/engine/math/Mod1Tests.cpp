// The remainder by 1 on the blade's hot path gives the bits of the library's, in range and out of it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/MathUtil.h"

namespace {

// Compares bit patterns instead of values, because == treats 0.f and -0.f as equal and never
// matches a NaN with itself.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST(Mod1, GivesTheBitsOfTheLibraryRemainderByOne) {
    const float inf = std::numeric_limits<float>::infinity();
    // fmod keeps the sign of its first argument, so -1.f and -2.f must give -0.f, not 0.f. For the
    // infinities fmod returns NaN, and the loop below then requires the same NaN bits.
    const float cases[] = {0.f,
                           -0.f,
                           1e-30f,
                           0.5f,
                           std::nextafter(1.f, 0.f),
                           1.f,
                           std::nextafter(1.f, 2.f),
                           1.999f,
                           std::nextafter(2.f, 0.f),
                           2.f,
                           2.5f,
                           1e9f,
                           -1e-30f,
                           -0.001f,
                           -1.f,
                           -1.5f,
                           -2.f,
                           -7.25f,
                           inf,
                           -inf,
                           std::numeric_limits<float>::denorm_min()};
    for (float v : cases) EXPECT_TRUE(SameBits(Mod1(v), std::fmod(v, 1.f))) << v;
    // Checked apart from the table: a NaN input only has to stay NaN, whatever its bits.
    EXPECT_TRUE(std::isnan(Mod1(std::numeric_limits<float>::quiet_NaN())));
    // The factor 0.37 keeps the step, about 0.00072, off the power-of-two grid, so the samples
    // carry uneven low bits.
    for (float v = -2.5f; v < 2.5f; v += 0.001953125f * 0.37f) EXPECT_TRUE(SameBits(Mod1(v), std::fmod(v, 1.f))) << v;
}

}  // namespace
