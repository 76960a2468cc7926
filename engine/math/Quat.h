// engine/math/Quat.h
// Rotations as unit quaternions, with the engine's Euler-angle order and handedness rules.
#pragma once

#include <cmath>

#include "engine/math/Vector.h"

// A rotation; a plain value, default identity. Frame: left-handed, +X right, +Y up, +Z forward.
//
// Handedness: a positive angle about an axis turns clockwise when seen from the axis's tip looking
// back at the origin (curl the left hand's fingers with the thumb along the axis). So 90 degrees
// about up takes forward to right, about right takes up to forward, about forward takes right to up.
//
// Order: q * v rotates v by q; q1 * q2 applies q2 first. Euler(x, y, z) turns z about forward,
// then x about right, then y about up: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward). Every angle in this API is in degrees.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Hamilton product: the result applies `o` first, then this.
    constexpr Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }

    // Rotates v; assumes this quaternion is unit length, as every constructor here makes it.
    constexpr Vec3 operator*(const Vec3& v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = Vec3::Cross(u, v) * 2.f;
        return v + t * w + Vec3::Cross(u, t);
    }

    // The same rotation with every component negated; q and -q turn vectors identically.
    constexpr Quat operator-() const { return {-x, -y, -z, -w}; }
    // Exact component comparison; -q compares unequal to q though it is the same rotation.
    constexpr bool operator==(const Quat&) const = default;

    // The undoing rotation; a zero quaternion answers identity rather than dividing by zero.
    constexpr Quat Inverse() const {
        const float n = x * x + y * y + z * z + w * w;
        if (n < 1e-20f) return identity();
        const float inv = 1.f / n;
        return {-x * inv, -y * inv, -z * inv, w * inv};
    }

    // Unit length; a (near) zero quaternion answers identity.
    Quat Normalized() const {
        const float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < kNormalizeEpsilon) return identity();
        return {x / m, y / m, z / m, w / m};
    }

    // Euler angles (x, y, z) in [0, 360) that rebuild this rotation through Euler(). Pitch x is taken
    // in [-90, 90] before wrapping; at the poles (x = +-90) roll is folded into yaw and z answers 0.
    Vec3 EulerAngles() const;

    static constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees of the smallest turn taking a to b, in [0, 180].
    static float Angle(const Quat& a, const Quat& b);

    // Turns `degrees` about `axis` (normalised here); a zero axis answers identity.
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 angles) { return Euler(angles.x, angles.y, angles.z); }

    // Turns +Z onto `forward` and +Y as near to `up` as it can go. A zero forward answers identity;
    // a forward parallel to up (or a zero up) answers the shortest turn from +Z onto forward.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // The shortest turn taking direction `from` onto direction `to`; either zero answers identity.
    static Quat FromToRotation(Vec3 from, Vec3 to);

    // Spherical interpolation the short way round; Slerp clamps t to [0, 1], SlerpUnclamped extrapolates.
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    // Turns from `from` toward `to` by at most maxDegrees, never overshooting (negative backs away).
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
};
