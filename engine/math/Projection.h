// engine/math/Projection.h
// Perspective camera maths: world points to viewport and screen coordinates and back, and pick rays.
#pragma once

#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

// Where a perspective camera is and what it sees; a plain value the camera component fills each frame.
// A field of view outside (0, 180) or a non-positive aspect is treated as 60 degrees / 1 so that the
// functions below never answer NaN.
struct CameraPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;     // vertical, degrees
    float aspect = 9.f / 16.f;  // width / height
    float nearClip = 0.3f;
    float farClip = 1000;
};

// A half-line; `direction` is unit length when it comes from the functions here.
struct Ray {
    Vec3 origin;
    Vec3 direction;

    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Viewport coordinates: x, y run from 0 at the bottom-left to 1 at the top-right of the view; z is the
// distance along the camera's forward axis (negative behind it). Screen coordinates are the same with
// x, y in pixels from the bottom-left. Points behind the camera still project, mirrored through the
// centre; check z before drawing them.
Vec3 WorldToViewport(const CameraPose& camera, Vec3 world);
Vec3 ViewportToWorld(const CameraPose& camera, Vec3 viewport);
Vec3 WorldToScreen(const CameraPose& camera, Vec3 world, float pixelWidth, float pixelHeight);
Vec3 ScreenToWorld(const CameraPose& camera, Vec3 screen, float pixelWidth, float pixelHeight);

// A zero pixel size answers 0 for that axis rather than dividing by it.
constexpr Vec3 ScreenToViewport(Vec3 screen, float pixelWidth, float pixelHeight) {
    return {pixelWidth != 0.f ? screen.x / pixelWidth : 0.f, pixelHeight != 0.f ? screen.y / pixelHeight : 0.f, screen.z};
}
constexpr Vec3 ViewportToScreen(Vec3 viewport, float pixelWidth, float pixelHeight) {
    return {viewport.x * pixelWidth, viewport.y * pixelHeight, viewport.z};
}

// The ray from the near clip plane through a viewport point, pointing away from the camera.
Ray ViewportPointToRay(const CameraPose& camera, Vec2 viewport);
Ray ScreenPointToRay(const CameraPose& camera, Vec2 screen, float pixelWidth, float pixelHeight);

// The same camera as matrices, for renderers: world -> view, and view -> clip (see Mat4::Perspective).
Mat4 ViewMatrix(const CameraPose& camera);
Mat4 ProjectionMatrix(const CameraPose& camera);
