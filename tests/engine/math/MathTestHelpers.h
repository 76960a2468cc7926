// tests/engine/math/MathTestHelpers.h
// Tolerant comparisons for vectors, rotations and matrices, with readable failure messages.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace mathtest {

// Supplies tolerant comparisons that return gtest results, so a failed check prints both values
// instead of just "false". The Str overloads turn vectors and quaternions into text for those
// messages and are used directly by tests as well. Near compares vectors and matrices component by
// component against an absolute tolerance. SameRotation compares quaternions by the angle between
// them, in degrees.
inline std::string Str(Vec2 v) {
    std::ostringstream os;
    os << "(" << v.x << ", " << v.y << ")";
    return os.str();
}
inline std::string Str(Vec3 v) {
    std::ostringstream os;
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os.str();
}
inline std::string Str(Quat q) {
    std::ostringstream os;
    os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return os.str();
}

inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    // A NaN component fails, since NaN <= tolerance is false. Two equal infinities fail too,
    // because their difference is NaN.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is not within " << tolerance << " of " << Str(expected);
}

inline ::testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is not within " << tolerance << " of " << Str(expected);
}

// q and -q are the same rotation, so rotations are compared by the angle between them (worked out in
// double, where acos near 1 still resolves small angles), not component-wise.
inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected, double toleranceDegrees = 1e-3) {
    // Both lengths are divided out below, so quaternions that have drifted from unit length are
    // still judged by direction alone.
    const double na =
        std::sqrt(double(actual.x) * actual.x + double(actual.y) * actual.y + double(actual.z) * actual.z + double(actual.w) * actual.w);
    const double ne = std::sqrt(double(expected.x) * expected.x + double(expected.y) * expected.y + double(expected.z) * expected.z +
                                double(expected.w) * expected.w);
    const double d = std::fabs(double(actual.x) * expected.x + double(actual.y) * expected.y + double(actual.z) * expected.z +
                               double(actual.w) * expected.w) /
        (na * ne);
    // The dot product is the cosine of half the angle, hence the factor 2: a quarter turn against
    // identity gives 0.7071, acos gives 45 degrees, doubled to 90. The fmin stops a quotient
    // rounded just above 1 from making acos return NaN.
    const double degrees = 2.0 * std::acos(std::fmin(d, 1.0)) * 180.0 / 3.14159265358979323846;
    if (degrees <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is " << degrees << " degrees from " << Str(expected);
}

inline ::testing::AssertionResult Near(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            // Stops at the first element that differs. Its index counts down the columns (column *
            // 4 + row), whereas the printout goes row by row, so element 12 is the last number of
            // the first row.
            std::ostringstream os;
            for (int row = 0; row < 4; ++row) {
                os << "\n  ";
                for (int col = 0; col < 4; ++col) os << actual(row, col) << " ";
            }
            return ::testing::AssertionFailure() << "element " << i << " differs; actual:" << os.str();
        }
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
