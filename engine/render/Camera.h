// engine/render/Camera.h
// The perspective camera component: lens, target screen size, the main-camera lookup and projections.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Projection.h"
#include "engine/math/Vector.h"

// A perspective view from its object's world placement, looking along +Z; lives as long as its object.
// Headless it is state and maths; the front end renders through it and sets the screen's pixel size.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = false;
    Color backgroundColor = Color::black();

    // The front end's screen size; non-positive sizes are refused (logged once per camera).
    void SetPixelSize(float width, float height);
    float PixelWidth() const { return _pixelWidth; }
    float PixelHeight() const { return _pixelHeight; }
    float Aspect() const { return _pixelWidth / _pixelHeight; }

    // This camera as a plain value, taken from the transform now.
    CameraPose Pose() const;

    // The first camera flagged isMain, in the order cameras became active and enabled, that is still
    // active, enabled and flagged; nullptr when there is none. The answer is cached per game context
    // and looked for again only once the cached camera no longer qualifies.
    static Camera* Main();

    // Viewport: 0..1 from the bottom-left, z the distance along forward. Screen: the same in pixels.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the point (its z is ignored), pointing away from the camera.
    Ray ViewportPointToRay(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    float _pixelWidth = 1080;
    float _pixelHeight = 1920;
    NotCopied<bool> _warnedSize;
};
