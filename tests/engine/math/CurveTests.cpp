// tests/engine/math/CurveTests.cpp
// Behaviour of keyframed curves: Hermite values between keys, clamping, steps and key ordering.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Curve.h"

namespace {

// Checks curve evaluation against values worked out by hand, along with the handling of key order,
// shared times and unusable keys. A key is written as time, value, in-tangent and out-tangent,
// with tangents left out where they are flat. Evaluation relies on keys being sorted by time,
// which the constructor and AddKey ensure and SortKeys restores after direct edits. The last test
// compares curves of several lengths with two-key curves cut from them, bit for bit.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(Curve, WithNoKeysEvaluatesToZero) {
    const Curve c;
    EXPECT_EQ(c.Length(), 0);
    for (float t : {-1.f, 0.f, 3.f}) EXPECT_EQ(c.Evaluate(t), 0.f);
}

TEST(Curve, WithOneKeyEvaluatesToItsValueEverywhere) {
    // The tangents are not zero, yet must have no effect: with a single key there is no segment to
    // bend.
    const Curve c({{2.f, 7.5f, 3.f, -3.f}});
    EXPECT_EQ(c.Length(), 1);
    for (float t : {-100.f, 1.99f, 2.f, 2.01f, 100.f}) EXPECT_EQ(c.Evaluate(t), 7.5f) << t;
}

TEST(Curve, InterpolatesWithCubicHermiteBetweenKeys) {
    // h = h00*v0 + h10*dt*m0 + h01*v1 + h11*dt*m1 with s = (t - t0) / dt; at s = 0.5 the weights are
    // 0.5, 0.125, 0.5, -0.125 and at s = 0.25 they are 0.84375, 0.140625, 0.15625, -0.046875.
    struct Case {
        const char* what;
        std::vector<Keyframe> keys;
        float t, expected;
    };
    // For the unit interval row, 0.5*1 + 0.125*2 + 0.5*3 - 0.125*(-1) = 2.375. Stretching the
    // interval to 2 doubles the tangent terms and gives 0.5 + 0.5 + 1.5 + 0.25 = 2.75, so tangents
    // are slopes per unit of time, not per segment.
    const std::vector<Case> cases = {
        {"flat ends, midpoint", {{0, 0}, {2, 10}}, 1.f, 5.f},
        {"flat ends, quarter", {{0, 0}, {2, 10}}, 0.5f, 1.5625f},
        {"tangents, unit interval", {{0, 1, 0, 2}, {1, 3, -1, 0}}, 0.5f, 2.375f},
        {"tangents scale with the interval", {{0, 1, 0, 2}, {2, 3, -1, 0}}, 1.f, 2.75f},
        {"tangents, quarter of a long interval", {{10, 4, 0, 1}, {14, 0, 2, 0}}, 11.f, 3.375f + 0.5625f - 0.375f},
        {"second segment uses its own keys", {{0, 0}, {1, 10}, {3, 20}}, 2.f, 15.f},
        {"in-tangent of the left key is ignored", {{0, 0, 99, 0}, {1, 10, 0, 99}}, 0.5f, 5.f},
        {"exactly on an inner key", {{0, 0}, {1, 10, 5, -5}, {3, 20}}, 1.f, 10.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Curve(c.keys).Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(Curve, ClampsOutsideItsKeys) {
    const Curve c({{1, 5, 0, 10}, {2, -3, 10, 0}});
    EXPECT_EQ(c.Evaluate(0.f), 5.f);
    EXPECT_EQ(c.Evaluate(-1e9f), 5.f);
    EXPECT_EQ(c.Evaluate(2.f), -3.f);
    EXPECT_EQ(c.Evaluate(1e9f), -3.f);
    EXPECT_EQ(c.Evaluate(kInf), -3.f);
    EXPECT_EQ(c.Evaluate(-kInf), 5.f);
    // NaN compares false with both ends, so this fixes which end it falls to: the first key's
    // value.
    EXPECT_EQ(c.Evaluate(kNaN), 5.f);
}

TEST(Curve, InfiniteTangentHoldsTheLeftValueUntilTheRightKey) {
    struct Case {
        const char* what;
        float leftOut, rightIn;
    };
    const Case cases[] = {
        {"infinite out-tangent on the left", kInf, 0},
        {"infinite in-tangent on the right", 0, kInf},
        {"negative infinity", -kInf, 0},
    };
    for (const Case& c : cases) {
        // One infinite tangent on either side of the segment is enough to make it a step. The jump
        // comes exactly at the right key's time, not just after it.
        const Curve curve({{0, 1, 0, c.leftOut}, {1, 4, c.rightIn, 0}, {2, 6}});
        EXPECT_EQ(curve.Evaluate(0.f), 1.f) << c.what;
        EXPECT_EQ(curve.Evaluate(0.5f), 1.f) << c.what;
        EXPECT_EQ(curve.Evaluate(0.999f), 1.f) << c.what;
        EXPECT_EQ(curve.Evaluate(1.f), 4.f) << c.what;
        // The next segment is smooth again.
        EXPECT_NEAR(curve.Evaluate(1.5f), 5.f, 1e-5f) << c.what;
    }
}

TEST(Curve, SortsKeysByTimeAndDropsUnusableKeys) {
    // The key with a NaN time cannot be ordered and the one with an infinite value cannot be
    // blended; both are dropped, leaving three.
    const Curve c({{3, 30}, {1, 10}, {kNaN, 99}, {2, 20}, {4, kInf}});
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.keys[0].time, 1.f);
    EXPECT_EQ(c.keys[1].time, 2.f);
    EXPECT_EQ(c.keys[2].time, 3.f);
    EXPECT_NEAR(c.Evaluate(1.5f), 15.f, 1e-5f);
}

TEST(Curve, KeysSharingATimeJumpToTheLaterOne) {
    // The segment on the left still heads for the first key at time 1, so t = 0.5 gives 2.5, while
    // t = 1 itself already belongs to the second.
    const Curve c({{0, 0}, {1, 5}, {1, 8}, {2, 8}});
    EXPECT_NEAR(c.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_EQ(c.Evaluate(1.f), 8.f);
    EXPECT_EQ(c.Evaluate(1.5f), 8.f);
}

TEST(Curve, AddKeyKeepsTheOrderAndSortKeysRestoresIt) {
    Curve c;
    EXPECT_EQ(c.AddKey({2, 20}), 0);
    // The return value is the index where the key landed. Key 0 goes in front of key 2, then key 1
    // goes between them at index 1; a refused key gives -1 and leaves the length alone.
    EXPECT_EQ(c.AddKey({0, 0}), 0);
    EXPECT_EQ(c.AddKey({1, 10}), 1);
    EXPECT_EQ(c.AddKey({kNaN, 1}), -1);
    EXPECT_EQ(c.Length(), 3);
    EXPECT_NEAR(c.Evaluate(0.5f), 5.f, 1e-5f);

    // Writing to keys directly skips the ordering AddKey keeps, so SortKeys has to run before the
    // next Evaluate.
    c.keys.push_back({-1, -10});
    c.SortKeys();
    EXPECT_EQ(c.keys.front().time, -1.f);
    EXPECT_EQ(c.Evaluate(-2.f), -10.f);
}

TEST(Curve, LinearIsAStraightLine) {
    // The slope is (30 - 10) / (5 - 1) = 5, stored as the tangent on both sides of the segment;
    // the cubic then reduces to a line.
    const Curve c = Curve::Linear(1, 10, 5, 30);
    for (float t : {1.f, 1.5f, 2.f, 3.f, 4.75f, 5.f}) EXPECT_NEAR(c.Evaluate(t), 10.f + 5.f * (t - 1.f), 1e-4f) << t;
    EXPECT_EQ(c.keys[0].outTangent, 5.f);
    EXPECT_EQ(c.keys[1].inTangent, 5.f);
    // A zero-length line has no slope to give and simply jumps.
    const Curve jump = Curve::Linear(2, 0, 2, 1);
    EXPECT_EQ(jump.Evaluate(1.f), 0.f);
    EXPECT_EQ(jump.Evaluate(2.f), 1.f);
}

TEST(Curve, EaseInOutIsFlatAtBothEnds) {
    const Curve c = Curve::EaseInOut(0, 0, 1, 1);
    // With flat ends the curve is 3s^2 - 2s^3, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.75f), 0.84375f, 1e-6f);
    // Slope near each end is far below the average slope of 1.
    EXPECT_LT(c.Evaluate(0.01f), 0.001f);
    EXPECT_GT(c.Evaluate(0.99f), 0.999f);
}

TEST(Curve, ConstantHoldsItsValue) {
    const Curve c = Curve::Constant(0, 3, 4.25f);
    for (float t : {-1.f, 0.f, 1.f, 2.9f, 10.f}) EXPECT_EQ(c.Evaluate(t), 4.25f) << t;
}

// Short curves find the keys around t by walking, long ones by searching: between any two keys a
// long curve must give exactly what the curve of just those two keys gives, shared times included.
TEST(Curve, ShortAndLongCurvesAgreeOnEverySegmentToTheBit) {
    for (int count : {2, 3, 8, 9, 40}) {
        std::vector<Keyframe> keys;
        for (int k = 0; k < count; ++k) {
            // In units of 0.37 the times begin 0, 1, 3, 2, 5, 5, so the keys arrive both out of
            // order and with repeats.
            const float time = static_cast<float>(k / 2 * 2 + (k % 3 == 0 ? 0 : 1)) * 0.37f;  // some times repeat
            keys.push_back(
                {time, std::sin(static_cast<float>(k)) * 5.f, static_cast<float>(k % 4) - 1.5f, static_cast<float>(k % 5) * 0.5f - 1.f});
        }
        const Curve whole(keys);
        // Pairs are cut from the sorted keys, so they follow the order the whole curve settled on
        // for shared times.
        const std::vector<Keyframe>& sorted = whole.keys;
        for (std::size_t k = 0; k + 1 < sorted.size(); ++k) {
            if (!(sorted[k].time < sorted[k + 1].time)) continue;  // no time lies between them
            const Curve pair({sorted[k], sorted[k + 1]});
            for (float f : {0.f, 0.125f, 0.5f, 0.9f}) {
                const float t = sorted[k].time + (sorted[k + 1].time - sorted[k].time) * f;
                // If rounding brought t up to the right key, the whole curve could answer from a
                // later key at that time, while the pair would clamp to its own.
                if (!(t < sorted[k + 1].time)) continue;
                EXPECT_EQ(whole.Evaluate(t), pair.Evaluate(t)) << count << " keys, segment " << k << ", t = " << t;
            }
        }
    }
}
