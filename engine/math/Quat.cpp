// engine/math/Quat.cpp
// The quaternion operations that need trigonometry: axis-angle, Euler angles, look and slerp.
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/BitCast.h"

namespace {

// Builds the rotation whose columns are the given orthonormal right, up and forward axes.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Branch on the largest of trace and diagonal terms, so the divisor s is never close to zero.
    if (trace > 0.f) {
        const float s = 0.5f / std::sqrt(trace + 1.f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.f * std::sqrt(1.f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.f * std::sqrt(1.f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.f * std::sqrt(1.f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Wraps degrees into [0, 360); the extra test catches values a hair below 0 that round up to 360.
float WrapDegrees(double degrees) {
    float d = static_cast<float>(std::fmod(degrees, 360.0));
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d = 0.f;
    return d;
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    if (n == Vec3::zero()) return identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// Most Euler turns leave an axis or two alone; their sine and cosine are known without the library.
float Sin(float h) { return h == 0.f ? h : std::sin(h); }  // h itself keeps the sign of a zero
float Cos(float h) { return h == 0.f ? 1.f : std::cos(h); }

// Euler(x, +0, +0), as the spinning coins ask for it each frame: the full product below with the two
// identity turns multiplied out. For a finite half angle every term they add is a zero, and those
// zeros only decide the sign of a zero result: x comes out as sx + 0 and y, z as +0. Only w keeps
// its zero terms, since nothing here rules out a zero cosine.
Quat AboutRightOnly(float hx) {
    const float sx = Sin(hx), cx = Cos(hx);
    const float rx = sx + 0.f;
    return {rx, 0, 0, (cx - 0.f * sx) - rx * 0.f};
}

bool IsPositiveZero(float v) { return BitCast<std::uint32_t>(v) == 0; }
}  // namespace

Quat Quat::Euler(float x, float y, float z) {
    const float hx = x * kDeg2Rad * 0.5f, hy = y * kDeg2Rad * 0.5f, hz = z * kDeg2Rad * 0.5f;
    if (IsPositiveZero(hy) && IsPositiveZero(hz) && std::isfinite(hx)) return AboutRightOnly(hx);
    const Quat qx{Sin(hx), 0, 0, Cos(hx)};
    const Quat qy{0, Sin(hy), 0, Cos(hy)};
    const Quat qz{0, 0, Sin(hz), Cos(hz)};
    return qy * qx * qz;
}

Vec3 Quat::EulerAngles() const {
    // Work in double: near the poles the angles come from small differences of matrix terms.
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return {};
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;

    // Rotation matrix terms of M = Ry * Rx * Rz. Row 1 is (cos x sin z, cos x cos z, -sin x) and
    // column 2 is (cos x sin y, -sin x, cos x cos y), which is what makes the ZXY order invertible.
    const double m02 = 2 * (qx * qz + qw * qy);
    const double m22 = 1 - 2 * (qx * qx + qy * qy);
    const double m10 = 2 * (qx * qy + qw * qz);
    const double m11 = 1 - 2 * (qx * qx + qz * qz);
    const double m12 = 2 * (qy * qz - qw * qx);

    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double radToDeg = 180.0 / 3.14159265358979323846;
    const double ex = std::atan2(-m12, cosX);
    double ey, ez;
    // Away from the poles the double terms are exact enough that y and z rebuild the rotation to float
    // precision however small cosX is. Folding roll into yaw costs about cosX radians, so the pole
    // branch is kept for what is a pole to float precision, where both atan2 arguments vanish.
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal pole: only y - z (at +90) or y + z (at -90) is defined, so z is set to 0. Column 0 of
        // M is then (cos y', 0, -sin y') with y' exactly that combination.
        const double m00 = 1 - 2 * (qy * qy + qz * qz);
        const double m20 = 2 * (qx * qz - qw * qy);
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {WrapDegrees(ex * radToDeg), WrapDegrees(ey * radToDeg), WrapDegrees(ez * radToDeg)};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // Measured from the relative rotation with atan2 rather than acos(dot): acos is flat near 1, so
    // in float it cannot tell apart angles below about a twentieth of a degree.
    const Quat r = a.Normalized().Inverse() * b.Normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f == Vec3::zero()) return identity();
    // A unit up, as callers nearly always pass, normalises to itself bit for bit: its length is exactly 1.
    const Vec3 unitUp = up.SqrMagnitude() == 1.f ? up : up.Normalized();
    const Vec3 side = Vec3::Cross(unitUp, f);
    const float sideLength = side.Magnitude();
    // Up along forward (or no up at all) leaves the roll undefined; the shortest turn is a stable pick.
    if (sideLength < 1e-5f) return FromToRotation(Vec3::forward(), f);
    const Vec3 r = side / sideLength;
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized(), b = to.Normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    const float d = Vec3::Dot(a, b);
    if (d < -1.f + 1e-6f) {
        // Opposite directions: any axis at right angles to `a` works; right unless `a` lies along it.
        Vec3 axis = Vec3::Cross(a, Vec3::right());
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(a, Vec3::up());
        return AngleAxis(180.f, axis);
    }
    // The half-way quaternion: axis a x b with w = 1 + cos, normalised, halves the angle for free.
    const Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat e = b;
    float cosAngle = Dot(a, e);
    if (cosAngle < 0.f) {
        e = -e;
        cosAngle = -cosAngle;
    }
    float wa, wb;
    if (cosAngle > 0.9995f) {
        // Nearly the same rotation: sin(angle) is too small to divide by; a normalised lerp is exact enough.
        wa = 1.f - t;
        wb = t;
    } else {
        const float angle = std::acos(cosAngle);
        const float s = std::sin(angle);
        wa = std::sin((1.f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quat{a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb}.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.f) return to;
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}
