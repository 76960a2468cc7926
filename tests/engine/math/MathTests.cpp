// tests/engine/math/MathTests.cpp
// Behaviour of the scalar helpers, vectors, colours, quaternions and 4x4 matrices.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestHelpers.h"

using mathtest::Near;
using mathtest::SameRotation;
using mathtest::Str;

namespace {

// Checks the scalar helpers, vectors, colours, quaternions and matrices against values worked out
// by hand and against each other. Ordinary results are compared within a tolerance through the
// shared helpers; where a shortcut must not change anything, SameBits compares exact bits.
// EulerByFullProducts serves as the long-hand reference for Quat::Euler, fed by AnglesOfEveryKind.
// The tests share the same conventions: angles in degrees, forward along +z, and products that
// apply the right-hand operand first.
const float kS45 = std::sqrt(0.5f);

// The same bits, signed zeros and NaN payloads included.
::testing::AssertionResult SameBits(const Quat& actual, const Quat& expected) {
    // Float equality calls 0 and -0 the same and NaN different from itself; comparing the
    // components as integers avoids both.
    const auto bits = [](const Quat& q) {
        return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                            std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
    };
    if (bits(actual) == bits(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " does not have the bits of " << Str(expected);
}

// Euler angles the way they are defined: three full axis turns multiplied out, with the angles read
// through volatile so that no factor can be simplified away here.
Quat EulerByFullProducts(float x, float y, float z) {
    volatile float vx = x, vy = y, vz = z;
    // Zero is returned as it came, so -0 keeps its sign in the product. Tiny angles can end up
    // here too: the smallest denormal times kDeg2Rad rounds to zero.
    const auto halfSin = [](float h) { return h == 0.f ? h : std::sin(h); };
    const auto halfCos = [](float h) { return h == 0.f ? 1.f : std::cos(h); };
    // Float multiplication is not associative, so grouping these factors differently could change
    // the last bit and break the exact comparison.
    const float hx = vx * kDeg2Rad * 0.5f, hy = vy * kDeg2Rad * 0.5f, hz = vz * kDeg2Rad * 0.5f;
    const Quat qx{halfSin(hx), 0, 0, halfCos(hx)};
    const Quat qy{0, halfSin(hy), 0, halfCos(hy)};
    const Quat qz{0, 0, halfSin(hz), halfCos(hz)};
    // Read from right to left: z turns first, then x, then y.
    return qy * qx * qz;
}

// Angles of every kind: ordinary, huge, tiny, denormal, both zeros, infinite and NaN.
std::vector<float> AnglesOfEveryKind() {
    std::vector<float> angles = {0.f,
                                 -0.f,
                                 90.f,
                                 -90.f,
                                 180.f,
                                 360.f,
                                 -55.f,
                                 1e-30f,
                                 -1e-30f,
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // The seed is fixed, so a failing angle turns up again on the next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> degrees(-4000.f, 4000.f);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int i = 0; i < 3000; ++i) angles.push_back(degrees(random));
    // Random bits vary the exponent as freely as the digits, which reaches very large, very small
    // and possibly NaN values that an even spread of degrees would miss.
    for (int i = 0; i < 1000; ++i) angles.push_back(std::bit_cast<float>(anyBits(random)));
    return angles;
}

}  // namespace

// ---- scalars ----

TEST(MathUtil, WrapsAndClampsScalars) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    // The expressions run while the table is built, so a row already holds its result. Repeat(-1,
    // 3) is 2 where a remainder that keeps the sign gives -1. DeltaAngle(350, 10) wraps -340 to
    // 20, and LerpAngle adds half of that to 350, giving 360 without wrapping it to 0. A half turn
    // comes out as +180, not -180.
    const Case cases[] = {
        {"Clamp below", Clamp(-2.f, 0.f, 5.f), 0.f},
        {"Clamp above", Clamp(7.f, 0.f, 5.f), 5.f},
        {"Clamp01 inside", Clamp01(0.25f), 0.25f},
        {"Lerp clamps t", Lerp(2.f, 4.f, 1.5f), 4.f},
        {"LerpUnclamped extrapolates", LerpUnclamped(2.f, 4.f, 1.5f), 5.f},
        {"InverseLerp middle", InverseLerp(10.f, 20.f, 12.5f), 0.25f},
        {"InverseLerp empty range", InverseLerp(3.f, 3.f, 9.f), 0.f},
        {"InverseLerp reversed range", InverseLerp(20.f, 10.f, 12.5f), 0.75f},
        {"Repeat positive", Repeat(7.5f, 3.f), 1.5f},
        {"Repeat negative stays positive", Repeat(-1.f, 3.f), 2.f},
        {"Repeat of zero length", Repeat(4.f, 0.f), 0.f},
        {"Mod keeps the dividend's sign", Mod(-7.f, 3.f), -1.f},
        {"Mod positive", Mod(7.f, 3.f), 1.f},
        {"MoveTowards steps", MoveTowards(0.f, 10.f, 3.f), 3.f},
        {"MoveTowards steps down", MoveTowards(0.f, -10.f, 3.f), -3.f},
        {"MoveTowards does not overshoot", MoveTowards(9.f, 10.f, 3.f), 10.f},
        {"DeltaAngle across zero", DeltaAngle(350.f, 10.f), 20.f},
        {"DeltaAngle backwards", DeltaAngle(10.f, 350.f), -20.f},
        {"DeltaAngle half turn", DeltaAngle(0.f, 180.f), 180.f},
        {"DeltaAngle many turns", DeltaAngle(0.f, 725.f), 5.f},
        {"LerpAngle the short way", LerpAngle(350.f, 10.f, 0.5f), 360.f},
        {"PingPong comes back", PingPong(3.f, 2.f), 1.f},
        {"SmoothStep middle", SmoothStep(0.f, 10.f, 0.5f), 5.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
    EXPECT_EQ(Clamp(12, 0, 10), 10);
    EXPECT_NEAR(kPi, 3.14159265f, 1e-7f);
}

TEST(MathUtil, ApproximatelyToleratesRoundingButNotRealDifferences) {
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: 0.5 in a million is a relative gap of 5e-7, while 0.001
    // beside 1 is too much. Near zero, 1e-4 already counts as different.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.f, 1.001f));
    EXPECT_FALSE(Approximately(0.f, 1e-4f));
}

// ---- vectors ----

TEST(Vector, DoesComponentArithmetic) {
    const Vec3 a{1, 2, 3}, b{4, -5, 6};
    EXPECT_EQ(a + b, Vec3(5, -3, 9));
    EXPECT_EQ(a - b, Vec3(-3, 7, -3));
    EXPECT_EQ(-a, Vec3(-1, -2, -3));
    EXPECT_EQ(a * 2.f, Vec3(2, 4, 6));
    EXPECT_EQ(2.f * a, Vec3(2, 4, 6));
    EXPECT_EQ(b / 2.f, Vec3(2, -2.5f, 3));
    EXPECT_EQ(Vec3::Scale(a, b), Vec3(4, -10, 18));
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(Vec3::Dot(a, b), 12.f);
    EXPECT_NE(a, b);
    EXPECT_EQ(Vec3(), Vec3::zero());
    EXPECT_EQ(Vec2(1, 2) + Vec2(3, 4), Vec2(4, 6));
    EXPECT_EQ(Vec2::Scale({2, 3}, {4, 5}), Vec2(8, 15));
    EXPECT_EQ(Vec4(1, 2, 3, 4) * 2.f, Vec4(2, 4, 6, 8));
    EXPECT_EQ(Vec4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.f);
    EXPECT_EQ(Vec2i(1, 2) + Vec2i(3, -4), Vec2i(4, -2));
    EXPECT_EQ(Vec3i(1, 2, 3) - Vec3i(1, 1, 1), Vec3i(0, 1, 2));
}

TEST(Vector, MeasuresAndNormalises) {
    EXPECT_FLOAT_EQ(Vec3(3, 4, 12).Magnitude(), 13.f);
    EXPECT_FLOAT_EQ(Vec3(3, 4, 12).SqrMagnitude(), 169.f);
    EXPECT_FLOAT_EQ(Vec2(3, 4).Magnitude(), 5.f);
    EXPECT_FLOAT_EQ(Vec3::Distance({1, 1, 1}, {1, 4, 5}), 5.f);
    EXPECT_TRUE(Near(Vec3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(Near(Vec2(3, 4).Normalized(), {0.6f, 0.8f}));
    EXPECT_FLOAT_EQ(Vec4(1, 1, 1, 1).Normalized().x, 0.5f);
    // Below 1e-5 a vector has no trustworthy direction, so it stays zero instead of blowing up noise.
    EXPECT_EQ(Vec3(1e-6f, 0, 0).Normalized(), Vec3::zero());
    // Dividing by a zero length would give NaN; zero vectors come back as zero in all three sizes
    // tested here.
    EXPECT_EQ(Vec2(0, 0).Normalized(), Vec2::zero());
    EXPECT_EQ(Vec4().Normalized(), Vec4::zero());
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::up(), Vec3::right()), 90.f);
    // A zero vector has no direction, so the angle is defined as 0 instead of the NaN a division
    // by its length would give.
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::zero(), Vec3::right()), 0.f);
}

TEST(Vector, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vec3 a{0, 0, 0}, b{2, 4, -6};
    EXPECT_EQ(Vec3::Lerp(a, b, 0.5f), Vec3(1, 2, -3));
    // t = 2 is clamped to 1 and lands on b, while the unclamped form below carries on to twice the
    // distance.
    EXPECT_EQ(Vec3::Lerp(a, b, 2.f), b);
    EXPECT_EQ(Vec3::Lerp(a, b, -1.f), a);
    EXPECT_EQ(Vec3::LerpUnclamped(a, b, 2.f), Vec3(4, 8, -12));
    EXPECT_EQ(Vec2::Lerp({0, 0}, {2, 4}, 3.f), Vec2(2, 4));
    EXPECT_EQ(Vec2::LerpUnclamped({0, 0}, {2, 4}, -1.f), Vec2(-2, -4));
    EXPECT_EQ(Vec4::Lerp({}, {4, 4, 4, 4}, 0.25f), Vec4(1, 1, 1, 1));
}

TEST(Vector, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vec3::Cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(Vec3::Cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(Vec3::Cross(Vec3::forward(), Vec3::right()), Vec3::up());
    // Swapping the operands flips the sign: right cross up is forward, so up cross right is back.
    EXPECT_EQ(Vec3::Cross(Vec3::up(), Vec3::right()), Vec3::back());
    EXPECT_EQ(Vec3::left(), -Vec3::right());
    EXPECT_EQ(Vec3::down(), -Vec3::up());
}

TEST(Vector, ConvertsBetweenSizesExplicitly) {
    EXPECT_EQ(XY(Vec3(1, 2, 3)), Vec2(1, 2));
    EXPECT_EQ(ToVec3(Vec2(1, 2)), Vec3(1, 2, 0));
    // The second argument supplies z, which is 0 when left out as in the line above.
    EXPECT_EQ(ToVec3(Vec2(1, 2), 7.f), Vec3(1, 2, 7));
    EXPECT_EQ(ToVec2(Vec2i(3, -4)), Vec2(3, -4));
}

TEST(Vector, MovesTowardsWithoutOvershooting) {
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.f), Vec3(3, 0, 0));
    // The target is 1 away and the step is 3, so the result is the target itself and not a point
    // beyond it.
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.f), Vec3(1, 0, 0));
    // The vector has length 5 and the limit is 1, so it shrinks to a fifth and keeps its
    // direction.
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 3, 4}, 1.f), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Vec3::ProjectOnPlane({1, 2, 3}, Vec3::up()), Vec3(1, 0, 3));
}

// ---- colours ----

TEST(Color, ConvertsToBytesByRoundingAndClamping) {
    // 0.5 * 255 = 127.5 rounds up to 128. The next line sends 2 and -1 to the ends of the byte
    // range, where a plain cast would not fit.
    EXPECT_EQ(ToColor32(Color(1, 0, 0.5f, 1)), Color32(255, 0, 128, 255));
    EXPECT_EQ(ToColor32(Color(2, -1, 0.2f, 0)), Color32(255, 0, 51, 0));
    EXPECT_EQ(ToColor(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
    // Covers every byte value, because v / 255 * 255 can fall just below v in float; cutting off
    // the fraction instead of rounding would then lose one.
    for (int v = 0; v < 256; ++v) {
        const Color32 c(static_cast<std::uint8_t>(v), 0, 0, 255);
        EXPECT_EQ(ToColor32(ToColor(c)), c) << v;
    }
}

TEST(Color, BlendsAndTints) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.f), Color::white());
    // Alpha is multiplied like the other channels: 1 * 0.5 = 0.5.
    EXPECT_EQ(Color(1, 0.5f, 0.5f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Color::red().WithAlpha(0.25f), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(Color(), Color::clear());
}

TEST(Color, ParsesHexTextAndRejectsMalformedText) {
    Color32 c;
    ASSERT_TRUE(ParseHexColor("#FF8000", c));
    EXPECT_EQ(c, Color32(255, 128, 0, 255));
    // The leading '#' is optional and letters may be of either case. Eight digits carry alpha in
    // the last pair; with six, as above, alpha becomes 255.
    ASSERT_TRUE(ParseHexColor("10203a4B", c));
    EXPECT_EQ(c, Color32(0x10, 0x20, 0x3a, 0x4b));
    for (const char* bad : {"", "#", "FFF", "#FF80001", "GG0000", "#12345 "}) {
        // Preset to a recognisable colour, so a parser that filled in some channels before finding
        // the error would be caught.
        Color32 untouched(1, 2, 3, 4);
        EXPECT_FALSE(ParseHexColor(bad, untouched)) << bad;
        EXPECT_EQ(untouched, Color32(1, 2, 3, 4)) << bad;
    }
}

// ---- quaternions ----

TEST(Quat, AngleAxisTurnsTheLeftHandedWay) {
    // Positive angles turn clockwise when seen from the axis tip looking back at the origin.
    struct Case {
        float degrees;
        Vec3 axis, v, expected;
    };
    const Case cases[] = {
        {90, Vec3::up(), Vec3::forward(), Vec3::right()},
        {90, Vec3::up(), Vec3::right(), Vec3::back()},
        {-90, Vec3::up(), Vec3::forward(), Vec3::left()},
        {90, Vec3::right(), Vec3::up(), Vec3::forward()},
        {90, Vec3::right(), Vec3::forward(), Vec3::down()},
        {90, Vec3::forward(), Vec3::right(), Vec3::up()},
        {90, Vec3::forward(), Vec3::up(), Vec3::left()},
        {180, Vec3::up(), Vec3::forward(), Vec3::back()},
        {45, Vec3::up(), Vec3::forward(), {kS45, 0, kS45}},
        {90, {0, 5, 0}, Vec3::forward(), Vec3::right()},  // the axis need not be unit length
        {120, {1, 1, 1}, Vec3::right(), Vec3::up()},      // a third of a turn cycles the axes
        {30, Vec3::zero(), {1, 2, 3}, {1, 2, 3}},         // no axis, no turn
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Quat::AngleAxis(c.degrees, c.axis) * c.v, c.expected))
            << c.degrees << " about " << Str(c.axis) << " applied to " << Str(c.v);
}

TEST(Quat, ProductAppliesTheRightHandOperandFirst) {
    const Quat yaw = Quat::AngleAxis(90, Vec3::up()), pitch = Quat::AngleAxis(90, Vec3::right());
    // pitch first: up -> forward, then yaw: forward -> right.
    EXPECT_TRUE(Near((yaw * pitch) * Vec3::up(), Vec3::right()));
    // Rotating in two steps must match rotating by the product, which ties the order of quaternion
    // products to that of applying them to a vector.
    EXPECT_TRUE(Near(yaw * (pitch * Vec3::up()), Vec3::right()));
    // yaw first leaves up alone, then pitch: up -> forward.
    EXPECT_TRUE(Near((pitch * yaw) * Vec3::up(), Vec3::forward()));
    EXPECT_EQ(Quat::identity() * yaw, yaw);
    EXPECT_EQ(Quat(), Quat::identity());
}

TEST(Quat, EulerTurnsZThenXThenY) {
    struct Case {
        Vec3 euler, v, expected;
    };
    // About 0.574 and 0.819. They are the parts of a unit axis tipped by 55 degrees, used in the
    // last rows of the table.
    const float c55 = std::cos(55 * kDeg2Rad), s55 = std::sin(55 * kDeg2Rad);
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},
        {{90, 0, 0}, Vec3::up(), Vec3::forward()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()},
        {{-30, 0, 0}, Vec3::forward(), {0, std::sin(30 * kDeg2Rad), std::cos(30 * kDeg2Rad)}},  // pitch up
        // x before y: up -> forward under x, then forward -> right under y.
        {{90, 90, 0}, Vec3::up(), Vec3::right()},
        // z before x: right -> up under z, then up -> forward under x.
        {{90, 0, 90}, Vec3::right(), Vec3::forward()},
        // z before y: right -> up under z, which y leaves alone.
        {{0, 90, 90}, Vec3::right(), Vec3::up()},
        // Euler(-55, 0, 90): z takes right -> up, up -> left; then x = -55 tips up toward back and
        // forward toward up: up -> (0, cos55, -sin55), forward -> (0, sin55, cos55).
        {{-55, 0, 90}, Vec3::right(), {0, c55, -s55}},
        {{-55, 0, 90}, Vec3::up(), Vec3::left()},
        {{-55, 0, 90}, Vec3::forward(), {0, s55, c55}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.v, c.expected)) << "Euler" << Str(c.euler) << " * " << Str(c.v);
        // Builds the same turn from three separate axis rotations, so a wrong order shows even if
        // the single vector tested in a row happens to hide it.
        const Quat composed = Quat::AngleAxis(c.euler.y, Vec3::up()) * Quat::AngleAxis(c.euler.x, Vec3::right()) *
            Quat::AngleAxis(c.euler.z, Vec3::forward());
        EXPECT_TRUE(SameRotation(Quat::Euler(c.euler), composed)) << Str(c.euler);
    }
}

TEST(Quat, EulerWithZeroAxesGivesTheBitsOfTheFullProduct) {
    const std::vector<float> angles = AnglesOfEveryKind();
    // One angle varies while the other two are zero, which is where Euler could skip factors that
    // are identity turns. Skipping them must not alter even the sign of a zero component.
    for (const float a : angles) {
        // Literal zeros, as the game's call sites pass them, let the compiler fold the identity turns.
        EXPECT_TRUE(SameBits(Quat::Euler(a, 0, 0), EulerByFullProducts(a, 0, 0))) << "x " << a;
        EXPECT_TRUE(SameBits(Quat::Euler(0, a, 0), EulerByFullProducts(0, a, 0))) << "y " << a;
        EXPECT_TRUE(SameBits(Quat::Euler(0, 0, a), EulerByFullProducts(0, 0, a))) << "z " << a;
        // A negative zero can flip the sign of zero components in the product, so it is tried
        // apart from the plain zeros above.
        EXPECT_TRUE(SameBits(Quat::Euler(a, -0.f, -0.f), EulerByFullProducts(a, -0.f, -0.f))) << "x " << a;
        EXPECT_TRUE(SameBits(Quat::Euler(-0.f, a, 0), EulerByFullProducts(-0.f, a, 0))) << "y " << a;
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, angles.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        // Drawing the angles independently also mixes kinds, so a zero may sit beside a huge angle
        // or a NaN.
        const float x = angles[pick(random)], y = angles[pick(random)], z = angles[pick(random)];
        EXPECT_TRUE(SameBits(Quat::Euler(x, y, z), EulerByFullProducts(x, y, z))) << x << ", " << y << ", " << z;
    }
}

TEST(Quat, EulerAnglesRebuildsTheRotationAwayFromThePoles) {
    // Pitch stays strictly inside -90 to 90. There the three angles are unique and can be compared
    // one by one; at the poles just the rotation is determined.
    const float xs[] = {-85, -60, -30, -1, 0, 15, 45, 80, 89};
    const float ys[] = {-170, -90, -20, 0, 33, 90, 179};
    const float zs[] = {-135, -45, 0, 10, 90, 180};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                const Quat q = Quat::Euler(x, y, z);
                const Vec3 e = q.EulerAngles();
                const Vec3 input{x, y, z};
                // Holds the result to [0, 360) on all axes. A NaN fails too, since its comparisons
                // are false.
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360) << Str(e);
                // DeltaAngle compares modulo a full turn: an input of -30 comes back as 330, and
                // the difference between them is 0.
                EXPECT_NEAR(DeltaAngle(e.x, x), 0.f, 2e-3f) << Str(input) << " -> " << Str(e);
                EXPECT_NEAR(DeltaAngle(e.y, y), 0.f, 2e-3f) << Str(input) << " -> " << Str(e);
                EXPECT_NEAR(DeltaAngle(e.z, z), 0.f, 2e-3f) << Str(input) << " -> " << Str(e);
                EXPECT_TRUE(SameRotation(Quat::Euler(e), q)) << Str(input);
            }
}

TEST(Quat, EulerAnglesAreWrappedIntoOneTurn) {
    EXPECT_EQ(Quat::identity().EulerAngles(), Vec3::zero());
    EXPECT_TRUE(Near(Quat::Euler(-10, -20, -30).EulerAngles(), {350, 340, 330}, 1e-3f));
    // 370, 400 and 720 lose their whole turns and leave 10, 40 and 0. Near does not wrap, so a
    // roll returned just under 360 would fail here.
    EXPECT_TRUE(Near(Quat::Euler(370, 400, 720).EulerAngles(), {10, 40, 0}, 1e-3f));
    // A pitch past the vertical comes back as the equivalent pitch in [-90, 90] with y and z flipped.
    EXPECT_TRUE(SameRotation(Quat::Euler(Quat::Euler(120, 0, 0).EulerAngles()), Quat::Euler(120, 0, 0)));
    // A pitch of 120 goes past straight down and points backwards; 180 - 120 = 60 with yaw and
    // roll both turned by 180 is the same rotation.
    EXPECT_TRUE(Near(Quat::Euler(120, 0, 0).EulerAngles(), {60, 180, 180}, 1e-3f));
}

TEST(Quat, EulerAnglesFoldsRollIntoYawAtThePoles) {
    struct Case {
        Vec3 input, expected;
    };
    // Looking straight down, a roll is the same as a yaw the other way; looking up, the same way.
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}}, {{90, 30, 20}, {90, 10, 0}}, {{-90, 30, 20}, {270, 50, 0}},
        {{-90, 0, 0}, {270, 0, 0}}, {{90, 0, -45}, {90, 45, 0}},
    };
    // At pitch 90 the folded yaw is yaw minus roll, 30 - 20 = 10; at -90, returned as 270, it is
    // their sum, 30 + 20 = 50. The roll comes back as 0 in both.
    for (const Case& c : cases) {
        const Quat q = Quat::Euler(c.input);
        const Vec3 e = q.EulerAngles();
        // At a pole the sine of the pitch is 1 or -1, and a value rounded past that would make
        // asin return NaN.
        EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) << Str(c.input);
        // Looser than in the test away from the poles because the sine is flat here: one float
        // step below 1, about 6e-8, already stands for roughly 0.02 degrees of pitch.
        EXPECT_NEAR(DeltaAngle(e.x, c.expected.x), 0.f, 0.05f) << Str(c.input) << " -> " << Str(e);
        EXPECT_NEAR(DeltaAngle(e.y, c.expected.y), 0.f, 0.05f) << Str(c.input) << " -> " << Str(e);
        EXPECT_NEAR(DeltaAngle(e.z, c.expected.z), 0.f, 0.05f) << Str(c.input) << " -> " << Str(e);
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q)) << Str(c.input);
    }
    // A pole reached by composing turns (with the float noise that brings) is still treated as one.
    const Quat composed = Quat::AngleAxis(30, Vec3::up()) * Quat::AngleAxis(90, Vec3::right()) * Quat::AngleAxis(20, Vec3::forward());
    EXPECT_TRUE(Near(composed.EulerAngles(), {90, 10, 0}, 1e-3f)) << Str(composed.EulerAngles());
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::down()).EulerAngles(), {90, 0, 0}, 1e-3f));
    // Just off the pole the answer still rebuilds the rotation.
    for (float x : {89.9f, 89.99f, 89.999f, -89.9f, -89.99f, -89.999f}) {
        // The rotation is compared, not the angles. This close to a pole yaw and roll nearly
        // merge, so (89.999, 15, 0) is almost the same turn as (89.999, 40, 25).
        const Quat q = Quat::Euler(x, 40, 25);
        EXPECT_TRUE(SameRotation(Quat::Euler(q.EulerAngles()), q)) << x;
    }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUpInTheLookPlane) {
    struct Case {
        Vec3 forward, up;
    };
    // Several forwards are not unit length, so LookRotation has to cope with any length. The last
    // row is about 0.57 degrees from its up vector, which makes their cross product short but
    // still usable as a sideways direction.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},    {{1, 0, 0}, {0, 1, 0}},     {{0, 0, -3}, {0, 1, 0}},
        {{0, -10, 16}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},     {{-4, 1, -2}, {0, 1, 0}},
        {{0, 0, 1}, {1, 1, 0}},    {{3, -1, 0.5f}, {0, 0, 1}}, {{0, 0.999f, 0.01f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Quat q = Quat::LookRotation(c.forward, c.up);
        const Vec3 f = c.forward.Normalized();
        EXPECT_TRUE(Near(q * Vec3::forward(), f)) << Str(c.forward);
        const Vec3 newUp = q * Vec3::up();
        const Vec3 newRight = q * Vec3::right();
        // Up stays in the plane of forward and the wanted up, on the wanted side: no roll.
        EXPECT_NEAR(Vec3::Dot(newUp, Vec3::Cross(f, c.up.Normalized()).Normalized()), 0.f, 1e-5f) << Str(c.forward);
        // The perpendicular test above would also pass for a camera hanging upside down; a
        // positive dot product rules that out.
        EXPECT_GT(Vec3::Dot(newUp, c.up), 0.f) << Str(c.forward);
        // The sideways axis stays level with respect to the wanted up, which is another way of
        // saying there is no roll.
        EXPECT_NEAR(Vec3::Dot(newRight, c.up), 0.f, 1e-5f) << Str(c.forward);
        EXPECT_NEAR(Quat::Dot(q, q), 1.f, 1e-5f);
    }
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::right()), Quat::AngleAxis(90, Vec3::up())));
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::forward()), Quat::identity()));
}

TEST(Quat, LookRotationGivesTheSameBitsForAUnitUpAsForALongerOne) {
    // All of these lie along an axis, so scaling by 3 and normalising is exact: sqrt(9) = 3 and 3
    // / 3 = 1. An oblique up could pick up rounding on the way and would not suit a comparison of
    // bits. The negative zeros check that signs of zero do not matter to the match.
    const Vec3 ups[] = {Vec3::up(), Vec3::down(), Vec3::right(), Vec3::forward(), {-0.f, 1, -0.f}, {0, -0.f, -1}};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> component(-20.f, 20.f);
    for (const Vec3 up : ups) {
        for (int i = 0; i < 2000; ++i) {
            // Braces evaluate their elements from left to right, so x, y and z are drawn in a
            // fixed order.
            const Vec3 forward{component(random), component(random), component(random)};
            // A longer up has to be normalised, which brings it back to exactly the unit one.
            EXPECT_TRUE(SameBits(Quat::LookRotation(forward, up), Quat::LookRotation(forward, up * 3.f)))
                << Str(forward) << " up " << Str(up);
        }
    }
}

TEST(Quat, LookRotationHandlesZeroAndVerticalForwards) {
    // A zero forward gives no direction to look in, so the result is no turn at all.
    EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());
    for (Vec3 f : {Vec3::up(), Vec3::down(), Vec3{0, 7, 0}, Vec3{0, 0, 1}}) {
        // Combined with the forwards above, this includes an up that is zero, parallel or opposite
        // to forward. Their cross product is then zero and some other sideways axis has to be
        // chosen.
        for (Vec3 up : {Vec3::up(), Vec3::zero(), Vec3{0, 0, 1}}) {
            const Quat q = Quat::LookRotation(f, up);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
            // Forward is the one axis checked, because with a useless up the roll is open.
            EXPECT_TRUE(Near(q * Vec3::forward(), f.Normalized())) << Str(f) << " up " << Str(up);
        }
    }
    // Looking straight up from level is a pitch of -90: the camera's up ends up pointing back.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::up()), Quat::Euler(-90, 0, 0)));
}

TEST(Quat, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vec3 from, to;
    };
    // Three rows use opposite directions. Their cross product is zero and any perpendicular axis
    // gives a valid half turn, so the checks below look at where the vector lands and how far it
    // turned, not at the axis.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 2}, {3, 0, 0}},    {{1, 2, 3}, {-2, 0.5f, 1}}, {{1, 0, 0}, {-1, 0, 0}},
        {{0, 1, 0}, {0, -4, 0}}, {{1, 1, 1}, {-1, -1, -1}}, {{0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Quat q = Quat::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized())) << Str(c.from) << " -> " << Str(c.to);
        // Landing on the target is not enough: a half turn about the line midway between the two
        // vectors gets there as well. The turn must be as small as the angle between them.
        EXPECT_NEAR(Quat::Angle(Quat::identity(), q), Vec3::Angle(c.from, c.to), 1e-2f);
    }
    EXPECT_EQ(Quat::FromToRotation(Vec3::zero(), Vec3::up()), Quat::identity());
}

TEST(Quat, SlerpFollowsTheShortArcAndClampsT) {
    const Quat a = Quat::identity();
    const Quat b = Quat::AngleAxis(90, Vec3::up());
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::up())));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.25f), Quat::AngleAxis(22.5f, Vec3::up())));
    // -b is the same rotation; the short way is still through 45 degrees, not the long way round.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::AngleAxis(45, Vec3::up())));
    // 270 one way is 90 the other.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, Quat::AngleAxis(270, Vec3::up()), 0.5f), Quat::AngleAxis(-45, Vec3::up())));
    // t is clamped to 0..1, so 3 gives b and -1 gives a, while SlerpUnclamped at 2 carries the 90
    // degree turn on to 180.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 3.f), b));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, -1.f), a));
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2.f), Quat::AngleAxis(180, Vec3::up())));
    // The two differ by 0.01 degrees. The usual formula divides by the sine of the angle between
    // them, which is almost zero here, so nearly equal rotations need separate care.
    const Quat c = Quat::Euler(10, 20, 30), d = Quat::Euler(10.01f, 20, 30);
    EXPECT_TRUE(SameRotation(Quat::Slerp(c, d, 0.5f), Quat::Euler(10.005f, 20, 30)));
    // The turn has constant speed: 0.3 of the way in t covers 0.3 of the angle.
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(c, Quat::Euler(-40, 60, 5), 0.3f), c), 0.3f * Quat::Angle(c, Quat::Euler(-40, 60, 5)), 1e-2f);
}

TEST(Quat, MeasuresAnglesAndRotatesTowards) {
    const Quat a = Quat::identity(), b = Quat::AngleAxis(90, Vec3::right());
    EXPECT_NEAR(Quat::Angle(a, b), 90.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(a, -b), 90.f, 1e-3f);
    // Exactly 0 is expected, so rounding in the dot product of b with itself must not show up as a
    // small angle.
    EXPECT_EQ(Quat::Angle(b, b), 0.f);
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 30.f), Quat::AngleAxis(30, Vec3::right())));
    // The step of 200 degrees is more than the 90 that remain, so the result stops at b.
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 200.f), b));
}

TEST(Quat, InverseUndoesTheRotation) {
    const Quat q = Quat::Euler(-55, 120, 33);
    const Vec3 v{1, -2, 3};
    EXPECT_TRUE(Near(q.Inverse() * (q * v), v));
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quat::identity()));
    // A zero quaternion has no length to divide by; Inverse and Normalized both answer identity,
    // not NaN.
    EXPECT_EQ(Quat(0, 0, 0, 0).Inverse(), Quat::identity());
    EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::identity());
    EXPECT_TRUE(SameRotation(Quat(0, 0, 0, 2).Normalized(), Quat::identity()));
}

// ---- matrices ----

TEST(Mat4, TRSAgreesWithScaleThenRotateThenTranslate) {
    struct Case {
        Vec3 pos;
        Quat rot;
        Vec3 scale;
    };
    // The last row mirrors x with a negative scale, which a rotation alone cannot express.
    const Case cases[] = {
        {{0, 0, 0}, Quat::identity(), {1, 1, 1}},
        {{1, 2, 3}, Quat::AngleAxis(90, Vec3::up()), {1, 1, 1}},
        {{-4, 0.5f, 9}, Quat::Euler(-55, 0, 90), {2, 3, 4}},
        {{0, 0, 0}, Quat::Euler(10, 200, -70), {-1, 0.5f, 1}},
    };
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 0.25f}};
    for (const Case& c : cases) {
        const Mat4 m = Mat4::TRS(c.pos, c.rot, c.scale);
        // In the product the rightmost factor acts first, so points are scaled, then rotated, then
        // moved.
        EXPECT_TRUE(Near(m, Mat4::Translate(c.pos) * Mat4::Rotate(c.rot) * Mat4::Scale(c.scale)));
        for (Vec3 p : points) {
            const Vec3 expected = c.pos + c.rot * Vec3::Scale(c.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected)) << Str(p);
            // Agrees with the 3x4 form because the bottom row of a TRS matrix is 0, 0, 0, 1, which
            // leaves w at 1.
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected)) << Str(p);
            // A vector is a direction with length, so position is left out while rotation and
            // scale still apply.
            EXPECT_TRUE(Near(m.MultiplyVector(p), c.rot * Vec3::Scale(c.scale, p))) << Str(p);
        }
    }
}

TEST(Mat4, StoresColumnsWithTranslationLast) {
    const Mat4 m = Mat4::TRS({7, 8, 9}, Quat::AngleAxis(90, Vec3::up()), {1, 1, 1});
    // Elements are stored column by column, at column * 4 + row, so the translation in column 3
    // starts at index 12.
    EXPECT_FLOAT_EQ(m.m[12], 7);
    EXPECT_FLOAT_EQ(m.m[13], 8);
    EXPECT_FLOAT_EQ(m.m[14], 9);
    EXPECT_EQ(m.GetPosition(), Vec3(7, 8, 9));
    // Column 2 is where forward goes: right.
    EXPECT_NEAR(m(0, 2), 1.f, 1e-6f);
    EXPECT_NEAR(m.m[8], 1.f, 1e-6f);
    EXPECT_EQ(Mat4(), Mat4::identity());
    EXPECT_EQ(m.Transpose().Transpose(), m);
    // Transposing moves the translation from the last column to the bottom row.
    EXPECT_EQ(m.Transpose()(3, 0), 7.f);
    EXPECT_EQ(m.GetRow(0).w, 7.f);
    EXPECT_EQ(m.GetColumn(3), Vec4(7, 8, 9, 1));
}

TEST(Mat4, InverseTimesMatrixIsIdentity) {
    Mat4 general;
    const float values[16] = {2, 0, 1, 3, 1, 4, 0, -1, 0, 2, 5, 1, 1, 0, 2, 6};
    // Fills column by column, so the bottom row is 3, -1, 1, 6 and not 0, 0, 0, 1. An inverse that
    // assumed a plain placement matrix would fail on this one.
    for (int i = 0; i < 16; ++i) general.m[i] = values[i];
    const Mat4 cases[] = {
        Mat4::identity(),
        Mat4::TRS({1, -2, 3}, Quat::Euler(20, 30, 40), {2, 0.5f, 3}),
        Mat4::TRS({100, 0, -50}, Quat::Euler(-55, 0, 90), {-1, 1, 1}),
        Mat4::Perspective(60, 9.f / 16.f, 0.3f, 1000),
        Mat4::LookAtView({2, 10, -11}, Quat::LookRotation({0, -10, 16})),
        general,
    };
    for (const Mat4& m : cases) {
        Mat4 inv;
        ASSERT_TRUE(m.TryInverse(inv));
        // Checked from both sides, since matrix products depend on order. The tolerance is a
        // little wider than the default to allow for rounding in the inverse and the product.
        EXPECT_TRUE(Near(inv * m, Mat4::identity(), 2e-5f));
        EXPECT_TRUE(Near(m * inv, Mat4::identity(), 2e-5f));
        // Zero tolerance: Inverse must give the very result of TryInverse, not merely one close to
        // it.
        EXPECT_TRUE(Near(m.Inverse(), inv, 0));
    }
    EXPECT_NEAR(general.Determinant(), general.Transpose().Determinant(), 1e-4f);
    EXPECT_NEAR(Mat4::Scale({2, 3, 4}).Determinant(), 24.f, 1e-5f);
}

TEST(Mat4, SingularMatrixInvertsToIdentityAndSaysSo) {
    // A y scale of 0 flattens space, so the determinant is 0 and the lost heights cannot be
    // recovered.
    const Mat4 flat = Mat4::Scale({1, 0, 1});
    // Starts as a recognisable matrix to prove that a failed TryInverse does not write to its
    // output; Inverse has no way to report failure and gives identity.
    Mat4 out = Mat4::Translate({5, 5, 5});
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Mat4::Translate({5, 5, 5}));
    EXPECT_EQ(flat.Inverse(), Mat4::identity());
    EXPECT_FALSE(Mat4::zero().TryInverse(out));
}

TEST(Mat4, LookAtViewUndoesTheCameraPlacement) {
    const Vec3 pos{2, 10, -11};
    const Quat rot = Quat::Euler(32, -15, 5);
    const Mat4 view = Mat4::LookAtView(pos, rot);
    EXPECT_TRUE(Near(view, Mat4::TRS(pos, rot, Vec3::one()).Inverse(), 1e-5f));
    // The camera's own position becomes the origin of view space. The next line adds an offset
    // along the camera's axes and must get that offset back.
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(pos), Vec3::zero()));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(pos + rot * Vec3{1, 2, 3}), {1, 2, 3}, 1e-5f));
}

TEST(Mat4, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float nearZ = 0.5f, farZ = 100.f;
    const Mat4 p = Mat4::Perspective(90, 2.f, nearZ, farZ);
    // MultiplyPoint divides by w, so results are in clip cube units: the near plane lands at z =
    // -1 and the far plane at 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, nearZ}), {0, 0, -1}, 1e-5f));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, farZ}), {0, 0, 1}, 1e-4f));
    // 90 degrees vertical: at depth 10 the top edge is y = 10; with aspect 2 the right edge is x = 20.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z}, 1e-5f));
    // Half the height at depth 10 is 10 * tan(45 degrees) = 10, and aspect 2 makes half the width
    // 20, so x = 20 lands on the edge at 1.
    EXPECT_NEAR(p.MultiplyPoint({20, 0, 10}).x, 1.f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({-20, -10, 10}).y, -1.f, 1e-5f);
    // A zero field of view, a zero aspect and equal near and far planes would each lead to a
    // division by zero; identity is returned for all three.
    EXPECT_EQ(Mat4::Perspective(0, 1, 0.3f, 100), Mat4::identity());
    EXPECT_EQ(Mat4::Perspective(60, 0, 0.3f, 100), Mat4::identity());
    EXPECT_EQ(Mat4::Perspective(60, 1, 5, 5), Mat4::identity());
}
