// engine/math/Matrix.h
// 4x4 float matrices for placements (translate, rotate, scale), views and perspective projections.
#pragma once

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

// A 4x4 matrix acting on column vectors (M * v), stored column-major: element (row, col) is
// m[col * 4 + row], so the translation of a placement sits in m[12], m[13], m[14]. Default identity.
struct Mat4 {
    float m[16];

    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    static constexpr Mat4 identity() { return Mat4{}; }
    static constexpr Mat4 zero() {
        Mat4 r;
        for (float& v : r.m) v = 0.f;
        return r;
    }

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vec4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    constexpr Vec4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetColumn(int col, Vec4 v) {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    constexpr Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }

    constexpr bool operator==(const Mat4& o) const {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }

    // The result applies `o` first, then this.
    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float s = 0.f;
                for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, col);
                r(row, col) = s;
            }
        return r;
    }

    constexpr Vec4 operator*(Vec4 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }

    // Full transform with the perspective divide; a w of exactly 0 is left undivided rather than
    // turning the point into infinities.
    constexpr Vec3 MultiplyPoint(Vec3 p) const {
        const Vec4 r = (*this) * Vec4{p.x, p.y, p.z, 1.f};
        if (r.w == 0.f || r.w == 1.f) return {r.x, r.y, r.z};
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    // For affine matrices (placements): ignores the bottom row, so it is cheaper and never divides.
    constexpr Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Directions: the upper 3x3 only, no translation.
    constexpr Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    constexpr Mat4 Transpose() const {
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
        return r;
    }

    // Writes the general inverse to `out` and answers true; a singular matrix answers false and
    // leaves `out` alone. Inverse() answers identity for a singular matrix so callers never see NaN.
    bool TryInverse(Mat4& out) const;
    Mat4 Inverse() const {
        Mat4 r;
        return TryInverse(r) ? r : identity();
    }
    float Determinant() const;

    static constexpr Mat4 Translate(Vec3 t) {
        Mat4 r;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static constexpr Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // Columns are the rotated basis vectors; the quaternion is assumed unit length.
    static constexpr Mat4 Rotate(Quat q) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Mat4 r;
        r(0, 0) = 1.f - 2.f * (yy + zz);
        r(1, 0) = 2.f * (xy + wz);
        r(2, 0) = 2.f * (xz - wy);
        r(0, 1) = 2.f * (xy - wz);
        r(1, 1) = 1.f - 2.f * (xx + zz);
        r(2, 1) = 2.f * (yz + wx);
        r(0, 2) = 2.f * (xz + wy);
        r(1, 2) = 2.f * (yz - wx);
        r(2, 2) = 1.f - 2.f * (xx + yy);
        return r;
    }
    // Scale first, then rotate, then translate: Translate(pos) * Rotate(rot) * Scale(scale).
    static constexpr Mat4 TRS(Vec3 pos, Quat rot, Vec3 scale) {
        Mat4 r = Rotate(rot);
        for (int row = 0; row < 3; ++row) {
            r(row, 0) *= scale.x;
            r(row, 1) *= scale.y;
            r(row, 2) *= scale.z;
        }
        r.m[12] = pos.x;
        r.m[13] = pos.y;
        r.m[14] = pos.z;
        return r;
    }

    // Projection for a view space looking down +Z (left-handed). Clip w is the view depth; after the
    // divide x and y run -1..1 across the frustum and z runs -1 at nearZ to +1 at farZ. Degenerate
    // arguments (fov outside (0, 180), aspect <= 0, nearZ == farZ) answer identity.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        if (!(fovYDegrees > 0.f && fovYDegrees < 180.f) || !(aspect > 0.f) || nearZ == farZ) return identity();
        const float f = 1.f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Mat4 r = zero();
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        r(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        r(2, 3) = -2.f * farZ * nearZ / (farZ - nearZ);
        r(3, 2) = 1.f;
        return r;
    }

    // World -> view for a camera placed at `position` turned by `rotation` (no scale): the inverse of
    // its rigid placement, built directly as R^T * Translate(-position).
    static constexpr Mat4 LookAtView(Vec3 position, Quat rotation) {
        const Mat4 rot = Rotate(rotation);
        Mat4 r = rot.Transpose();
        const Vec3 t = r.MultiplyVector(position);
        r.m[12] = -t.x;
        r.m[13] = -t.y;
        r.m[14] = -t.z;
        return r;
    }
};

namespace detail {
// 2x2 minors of the top two rows (s) and the bottom two rows (c): the determinant and every cofactor
// of the inverse are sums of products of one of each, so both cost far fewer multiplies than
// 3x3 determinants would.
struct Mat4Minors {
    float s0, s1, s2, s3, s4, s5, c5, c4, c3, c2, c1, c0;
    explicit Mat4Minors(const Mat4& a)
        : s0(a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)),
          s1(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)),
          s2(a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3)),
          s3(a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)),
          s4(a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3)),
          s5(a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3)),
          c5(a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)),
          c4(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)),
          c3(a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)),
          c2(a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3)),
          c1(a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2)),
          c0(a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1)) {}
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace detail

inline float Mat4::Determinant() const { return detail::Mat4Minors(*this).Determinant(); }

inline bool Mat4::TryInverse(Mat4& out) const {
    const Mat4& a = *this;
    const detail::Mat4Minors minors(a);
    const auto& [s0, s1, s2, s3, s4, s5, c5, c4, c3, c2, c1, c0] = minors;
    const float det = minors.Determinant();
    if (det == 0.f || !std::isfinite(det)) return false;
    const float inv = 1.f / det;
    if (!std::isfinite(inv)) return false;

    Mat4 b;
    b(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * inv;
    b(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * inv;
    b(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * inv;
    b(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * inv;

    b(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * inv;
    b(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * inv;
    b(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * inv;
    b(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * inv;

    b(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * inv;
    b(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * inv;
    b(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * inv;
    b(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * inv;

    b(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * inv;
    b(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * inv;
    b(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * inv;
    b(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * inv;
    out = b;
    return true;
}
