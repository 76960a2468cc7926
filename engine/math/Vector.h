// engine/math/Vector.h
// Small value vectors (float and int) used for positions, directions, sizes and grid cells.
#pragma once

#include <cmath>

#include "engine/math/MathUtil.h"

// Below this length a vector is treated as zero when normalising, so noise never becomes a direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

// A 2D float vector; a plain value, copied freely. Equality is exact.
struct Vec2 {
    // The zero defaults matter: Vec2{} must equal zero(), because Normalized returns it to say
    // there is no direction.
    float x = 0, y = 0;

    constexpr Vec2() = default;
    // Left non-explicit so that the functions below can return a braced pair.
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 right() { return {1, 0}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Divides without testing s; a zero s gives infinities or NaN, so the caller tests first, as
    // Normalized does.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // By the rules of float ==, -0 equals +0, and a vector holding a NaN is unequal even to
    // itself.
    constexpr bool operator==(const Vec2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; compare it with a squared limit. For (3,
    // 4) it gives 25 where Magnitude gives 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    Vec2 Normalized() const {
        const float m = Magnitude();
        // The length is tested before the division, so a tiny vector gives exactly zero and
        // callers can detect that case with == zero().
        return m < kNormalizeEpsilon ? Vec2{} : Vec2{x / m, y / m};
    }

    // Positive when the two point less than 90 degrees apart, zero at right angles, negative
    // beyond; for unit vectors it is the cosine of the angle between them.
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // A t outside [0, 1] extrapolates: from 2 to 6 with t = 1.5 gives 2 + 4 * 1.5 = 8. At t = 1
    // rounding may leave the result a hair off b.
    static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    // Works on each axis separately, so the result can be neither input: Min of (1, 5) and (3, 2)
    // is (1, 2). Together with Max it gives the corners of the box around two points.
    static constexpr Vec2 Min(Vec2 a, Vec2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vec2 Max(Vec2 a, Vec2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
        const Vec2 d = target - current;
        const float m = d.Magnitude();
        // Returning target itself makes the move end exactly there, with no overshoot or rounding
        // residue. The zero test matters when maxDistance is negative: the first test then fails
        // for m = 0 and the next line would divide by zero.
        if (m <= maxDistance || m == 0.f) return target;
        // From (0, 0) toward (3, 4) with maxDistance 2, m is 5 and d is scaled by 0.4, giving
        // (1.2, 1.6). A negative maxDistance steps away from target.
        return current + d * (maxDistance / m);
    }
};

// Lets the scalar stand on the left, which a member operator cannot offer.
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// A 3D float vector in the engine's left-handed frame: +X right, +Y up, +Z forward.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison is enough to test a normalised vector against zero(), since Normalized
    // returns true zeros for a too-short input; the Quat functions rely on this.
    constexpr bool operator==(const Vec3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        const float m = Magnitude();
        // A vector of length 0.000001 gives zero, while (0, 3, 4) gives (0, 0.6, 0.8). Callers
        // that need a direction must handle the zero result.
        return m < kNormalizeEpsilon ? Vec3{} : Vec3{x / m, y / m, z / m};
    }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; in this left-handed frame Cross(right, up) == forward
    // and Cross(up, forward) == right.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static constexpr Vec3 Min(Vec3 a, Vec3 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z}; }
    static constexpr Vec3 Max(Vec3 a, Vec3 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z}; }
    // Unsigned angle between two directions in degrees; 0 when either is (near) zero.
    static float Angle(Vec3 a, Vec3 b) {
        // Multiplying the squared lengths first gets the product of both lengths with one square
        // root, and neither input has to be unit length.
        const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f) return 0.f;
        // Rounding can push the quotient just past 1 for parallel vectors, where acos would answer
        // NaN, hence the clamp. For (1, 0, 0) and (0, 2, 0) the quotient is 0 / 2 and the answer
        // 90.
        return std::acos(Clamp(Dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
    }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
        const Vec3 d = target - current;
        const float m = d.Magnitude();
        // Also covers current == target, where there is no direction to move in and m could not be
        // divided by.
        if (m <= maxDistance || m == 0.f) return target;
        return current + d * (maxDistance / m);
    }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        // Comparing squares spares the square root for vectors already short enough, which come
        // back unchanged.
        if (sqr <= maxLength * maxLength) return v;
        // The root cannot be zero here, because sqr is greater than a square. For (0, 6, 8) with
        // maxLength 5, sqr is 100, the factor 5 / 10, and the result (0, 3, 4).
        return v * (maxLength / std::sqrt(sqr));
    }
    static constexpr Vec3 Project(Vec3 v, Vec3 onNormal) {
        const float sqr = Dot(onNormal, onNormal);
        // A near-zero onNormal has no direction to project on; the zero answer makes
        // ProjectOnPlane return v unchanged.
        if (sqr < 1e-15f) return {};
        // Dividing by the squared length means onNormal need not be unit length. Projecting (3, 4,
        // 0) on (2, 0, 0) gives 6 / 4 = 1.5 times the axis, which is (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // Removes the part of v along the normal and keeps the rest: (3, 4, 0) with normal (2, 0, 0)
    // leaves (0, 4, 0).
    static constexpr Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// A 4D float vector: homogeneous points and matrix columns.
struct Vec4 {
    // w starts at 0 here, unlike Quat, where it starts at 1; a homogeneous point needs its w set
    // explicitly.
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vec4 one() { return {1, 1, 1, 1}; }

    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vec4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    constexpr bool operator==(const Vec4&) const = default;

    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vec4 Normalized() const {
        const float m = Magnitude();
        // Scales by the length over all four components, w included; this is not the perspective
        // divide by w.
        return m < kNormalizeEpsilon ? Vec4{} : Vec4{x / m, y / m, z / m, w / m};
    }

    static constexpr float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vec4 Scale(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static constexpr Vec4 LerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
    static constexpr Vec4 Lerp(Vec4 a, Vec4 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static float Distance(Vec4 a, Vec4 b) { return (a - b).Magnitude(); }
};

constexpr Vec4 operator*(float s, Vec4 v) { return v * s; }

// Drops z; conversions between sizes are spelled out so a lost component is always visible.
constexpr Vec2 XY(Vec3 v) { return {v.x, v.y}; }
// Without a z the result lies on the z = 0 plane.
constexpr Vec3 ToVec3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }

// An integer 2D cell or pixel coordinate.
struct Vec2i {
    int x = 0, y = 0;

    constexpr Vec2i() = default;
    constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}

    // The result must fit in an int on each axis, since signed overflow is undefined behaviour;
    // the same holds for the other integer operators.
    constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
    // The lowest int has no positive counterpart, so it must not be negated.
    constexpr Vec2i operator-() const { return {-x, -y}; }
    constexpr Vec2i& operator+=(Vec2i o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2i& operator-=(Vec2i o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Integer comparison has no rounding or NaN cases, so equal cells always compare equal.
    constexpr bool operator==(const Vec2i&) const = default;
};

// An integer 3D cell coordinate.
struct Vec3i {
    int x = 0, y = 0, z = 0;

    constexpr Vec3i() = default;
    constexpr Vec3i(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3i operator+(Vec3i o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3i operator-(Vec3i o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3i operator-() const { return {-x, -y, -z}; }
    constexpr Vec3i& operator+=(Vec3i o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3i& operator-=(Vec3i o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3i&) const = default;
};

// A float holds whole numbers exactly up to 16777216; larger coordinates may round, as 16777217
// does to 16777216.
constexpr Vec2 ToVec2(Vec2i v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
constexpr Vec3 ToVec3(Vec3i v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
