// engine/math/Projection.cpp
// Perspective projection done directly in view space, without building matrices per point.
#include "engine/math/Projection.h"

#include <cmath>

namespace {

// Half-extents of the view at depth 1, after replacing unusable lens values with safe ones.
struct Lens {
    float halfWidth;
    float halfHeight;
};

Lens LensOf(const CameraPose& camera) {
    const float fov = (camera.fieldOfView > 0.f && camera.fieldOfView < 180.f) ? camera.fieldOfView : 60.f;
    const float aspect = camera.aspect > 0.f ? camera.aspect : 1.f;
    const float halfHeight = std::tan(fov * kDeg2Rad * 0.5f);
    return {halfHeight * aspect, halfHeight};
}

// A point in the camera's own plane would divide by zero; nudging the depth keeps the answer finite.
constexpr float kMinDepth = 1e-7f;

}  // namespace

Vec3 WorldToViewport(const CameraPose& camera, Vec3 world) {
    const Vec3 local = camera.rotation.Normalized().Inverse() * (world - camera.position);
    const Lens lens = LensOf(camera);
    const float depth = std::fabs(local.z) < kMinDepth ? (local.z < 0.f ? -kMinDepth : kMinDepth) : local.z;
    return {0.5f + 0.5f * local.x / (depth * lens.halfWidth), 0.5f + 0.5f * local.y / (depth * lens.halfHeight), local.z};
}

Vec3 ViewportToWorld(const CameraPose& camera, Vec3 viewport) {
    const Lens lens = LensOf(camera);
    const float depth = viewport.z;
    const Vec3 local{(viewport.x * 2.f - 1.f) * lens.halfWidth * depth, (viewport.y * 2.f - 1.f) * lens.halfHeight * depth, depth};
    return camera.position + camera.rotation.Normalized() * local;
}

Vec3 WorldToScreen(const CameraPose& camera, Vec3 world, float pixelWidth, float pixelHeight) {
    return ViewportToScreen(WorldToViewport(camera, world), pixelWidth, pixelHeight);
}

Vec3 ScreenToWorld(const CameraPose& camera, Vec3 screen, float pixelWidth, float pixelHeight) {
    return ViewportToWorld(camera, ScreenToViewport(screen, pixelWidth, pixelHeight));
}

Ray ViewportPointToRay(const CameraPose& camera, Vec2 viewport) {
    const Lens lens = LensOf(camera);
    // The direction at depth 1 is the same for every depth, so the near plane only fixes the origin.
    const Vec3 local{(viewport.x * 2.f - 1.f) * lens.halfWidth, (viewport.y * 2.f - 1.f) * lens.halfHeight, 1.f};
    const Quat rotation = camera.rotation.Normalized();
    const Vec3 direction = (rotation * local).Normalized();
    const Vec3 origin = camera.position + rotation * (local * camera.nearClip);
    return {origin, direction};
}

Ray ScreenPointToRay(const CameraPose& camera, Vec2 screen, float pixelWidth, float pixelHeight) {
    return ViewportPointToRay(camera, XY(ScreenToViewport(ToVec3(screen), pixelWidth, pixelHeight)));
}

Mat4 ViewMatrix(const CameraPose& camera) { return Mat4::LookAtView(camera.position, camera.rotation); }

Mat4 ProjectionMatrix(const CameraPose& camera) {
    const float fov = (camera.fieldOfView > 0.f && camera.fieldOfView < 180.f) ? camera.fieldOfView : 60.f;
    const float aspect = camera.aspect > 0.f ? camera.aspect : 1.f;
    return Mat4::Perspective(fov, aspect, camera.nearClip, camera.farClip);
}
