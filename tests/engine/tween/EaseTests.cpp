// Eases: hand-computed values at known points, exact ends, and clamping outside [0, 1].
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

const std::vector<EaseCase> kCases = {
    {"Linear", Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {"InQuad", Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {"OutQuad", Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {"InOutQuad", Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {"InCubic", Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {"OutCubic", Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {"InOutCubic", Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {"InOutQuart", Ease::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    // 1 - cos(t * pi / 2): cos(pi / 8) = 0.9238795, cos(pi / 4) = 0.7071068, cos(3 pi / 8) = 0.3826834.
    {"InSine", Ease::InSine, {0, 0.0761205f, 0.2928932f, 0.6173166f, 1}},
    {"OutSine", Ease::OutSine, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {"InOutSine", Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
    // 7.5625 t^2 in the first arc, then arcs of the same curvature topped at 0.75 and 0.9375.
    {"OutBounce", Ease::OutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {"InBounce", Ease::InBounce, {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
};

TEST(Ease, MatchesHandComputedValuesAtQuarterPoints) {
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const EaseCase& c : kCases)
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(EaseValue(c.ease, ts[i]), c.at[i], 1e-6f) << c.name << " at t = " << ts[i];
}

TEST(Ease, MidpointsOfTheOvershootingAndExponentialShapes) {
    struct Mid {
        const char* name;
        Ease ease;
        float value;
    };
    const Mid mids[] = {
        {"InExpo", Ease::InExpo, 0.03125f},          // 2^-5
        {"OutExpo", Ease::OutExpo, 0.96875f},        // 1 - 2^-5
        {"InCirc", Ease::InCirc, 0.1339746f},        // 1 - sqrt(0.75)
        {"InBack", Ease::InBack, -0.0876975f},       // 2.70158 / 8 - 1.70158 / 4: dips below the start
        {"OutBack", Ease::OutBack, 1.0876975f},      // overshoots the end by the same amount
        {"InElastic", Ease::InElastic, -0.015625f},  // -2^-5 sin(30 degrees)
        {"OutElastic", Ease::OutElastic, 1.015625f}, {"InOutBack", Ease::InOutBack, 0.5f}, {"InOutElastic", Ease::InOutElastic, 0.5f},
    };
    for (const Mid& m : mids) EXPECT_NEAR(EaseValue(m.ease, 0.5f), m.value, 1e-5f) << m.name;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0.f), 0.f) << "ease " << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.f), 1.f) << "ease " << e;
    }
}

TEST(Ease, TimeOutsideTheUnitRangeIsClampedAndNaNReadsAsTheStart) {
    EXPECT_EQ(EaseValue(Ease::OutBack, -3.f), 0.f);
    EXPECT_EQ(EaseValue(Ease::InElastic, 7.f), 1.f);
    EXPECT_EQ(EaseValue(Ease::Linear, std::nanf("")), 0.f);
}

}  // namespace

namespace {

// The tween step eases its first loops through the in-range form; it must agree with EaseValue to
// the bit, at the ends (signed zero included) and everywhere between.
TEST(Ease, TheInRangeFormAgreesExactlyWithEaseValueOverTheUnitRange) {
    std::vector<float> ts = {0.f, -0.f, 1.f, 1e-30f, 1e-7f, 0.5f, std::nextafter(1.f, 0.f)};
    for (int k = 1; k < 1000; ++k) ts.push_back(static_cast<float>(k) / 1000.f);
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        for (float t : ts) {
            const float expected = EaseValue(ease, t), actual = EaseValueInRange(ease, t);
            EXPECT_EQ(actual, expected) << "ease " << e << " at t = " << t;
            EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << "ease " << e << " at t = " << t;
        }
    }
}

}  // namespace
