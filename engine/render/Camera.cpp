// engine/render/Camera.cpp
// The per-context camera registry behind Camera::Main(), and projections through the live pose.
#include "engine/render/Camera.h"

#include <string>
#include <vector>

#include "engine/ContextLocal.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace {

// The cameras of one game context that are active and enabled, in the order they became so.
struct CameraRegistry {
    std::vector<Ref<Camera>> enabled;
    Ref<Camera> main;
};

ContextLocal<CameraRegistry> g_cameras;

// Evaluated at each use, since isMain is a public field that can change without notice. Null fails
// the test, so an expired Ref's pointer can be passed straight in.
bool QualifiesAsMain(const Camera* camera) { return camera && camera->isMain && camera->IsActiveAndEnabled(); }

}  // namespace

void Camera::SetPixelSize(float width, float height) {
    // Negated comparisons refuse NaN along with zero and negatives, which keeps Aspect from
    // dividing by zero.
    if (!(width > 0.f) || !(height > 0.f)) {
        if (!*_warnedSize) {
            *_warnedSize = true;
            Log::Error("camera '" + Owner().name + "': pixel size " + std::to_string(width) + "x" + std::to_string(height) +
                       " refused, keeping " + std::to_string(_pixelWidth) + "x" + std::to_string(_pixelHeight));
        }
        return;
    }
    _pixelWidth = width;
    _pixelHeight = height;
}

CameraPose Camera::Pose() const {
    const Transform& t = GetTransform();
    CameraPose pose;
    pose.position = t.Position();
    pose.rotation = t.Rotation();
    pose.fieldOfView = fieldOfView;
    pose.aspect = Aspect();
    pose.nearClip = nearClip;
    pose.farClip = farClip;
    return pose;
}

// A cached camera keeps the role while it qualifies. With A and B enabled in that order and only B
// flagged, B is cached; flagging A as well changes nothing until B is unflagged, disabled or gone.
// The cache is reset before searching, so a failed search returns null, not the old camera, and
// the next call searches again.
Camera* Camera::Main() {
    CameraRegistry& registry = g_cameras.Get();
    if (QualifiesAsMain(registry.main.get())) return registry.main.get();
    registry.main.Reset();
    for (const Ref<Camera>& camera : registry.enabled) {
        if (QualifiesAsMain(camera.get())) {
            registry.main = camera;
            break;
        }
    }
    return registry.main.get();
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return WorldToViewport(Pose(), world); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreen(Pose(), world, _pixelWidth, _pixelHeight); }

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const { return ScreenToViewport(screen, _pixelWidth, _pixelHeight); }

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const { return ViewportToScreen(viewport, _pixelWidth, _pixelHeight); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const { return ViewportToWorld(Pose(), viewport); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorld(Pose(), screen, _pixelWidth, _pixelHeight); }

// The leading :: selects the free function; without it, lookup would stop at this one-argument
// member and not compile.
Ray Camera::ViewportPointToRay(Vec3 viewport) const { return ::ViewportPointToRay(Pose(), XY(viewport)); }

Ray Camera::ScreenPointToRay(Vec3 screen) const { return ::ScreenPointToRay(Pose(), XY(screen), _pixelWidth, _pixelHeight); }

void Camera::OnEnabled() { g_cameras.Get().enabled.emplace_back(this); }

void Camera::OnDisabled() {
    // Expired entries are dropped in the same pass. The cached main camera is left alone because
    // Main rechecks it before returning it.
    std::erase_if(g_cameras.Get().enabled, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}
