// tests/engine/math/ProjectionTests.cpp
// Behaviour of camera projection: known points, edges of the view, round trips, rays and matrices.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Projection.h"
#include "tests/engine/math/MathTestHelpers.h"

using mathtest::Near;
using mathtest::Str;

namespace {

// Tangent of half the 60 degree field of view that At uses by default: at depth d the view reaches
// d * kTan30 above and below its centre. Expected values built on it hold only for cameras that
// keep that default.
const float kTan30 = std::tan(30.f * kDeg2Rad);

// The field of view is vertical and in degrees, and aspect is width over height, so the default
// 9/16 is a portrait view that matches the 1080 x 1920 screen used below. The near clip is not set
// here, which is why tests read cam.nearClip instead of assuming a number.
CameraPose At(Vec3 position, Quat rotation, float fov = 60, float aspect = 9.f / 16.f) {
    CameraPose pose;
    pose.position = position;
    pose.rotation = rotation;
    pose.fieldOfView = fov;
    pose.aspect = aspect;
    return pose;
}

// The slanted camera used throughout: above and behind, looking down at (2, 0, 5). Its forward is
// (0, -10, 16) / sqrt(356), its right is world +X and its up is (0, 16, 10) / sqrt(356).
CameraPose Slanted() { return At({2, 10, -11}, Quat::LookRotation(Vec3{2, 0, 5} - Vec3{2, 10, -11})); }

// Distance from the slanted camera to its target: the offset is (0, -10, 16), so sqrt(100 + 256),
// about 18.87.
const float kSlantedDistance = std::sqrt(356.f);

}  // namespace

TEST(Projection, PointStraightAheadLandsInTheMiddle) {
    const CameraPose cameras[] = {
        At({0, 0, 0}, Quat::identity()),
        At({5, -3, 2}, Quat::Euler(0, 90, 0), 40, 2.f),
        At({2, 10, -11}, Quat::Euler(-55, 0, 90)),
        Slanted(),
    };
    for (const CameraPose& cam : cameras)
        for (float d : {0.3f, 1.f, 17.f, 500.f}) {
            // The point is placed in camera space and then rotated into the world, so the same
            // expected answer holds for each pose, rolled or not.
            const Vec3 world = cam.position + cam.rotation * Vec3{0, 0, d};
            EXPECT_TRUE(Near(WorldToViewport(cam, world), {0.5f, 0.5f, d}, 1e-4f)) << Str(cam.position) << " d " << d;
        }
}

TEST(Projection, FrustumEdgesLandOnTheViewportEdges) {
    const CameraPose cam = At({0, 0, 0}, Quat::identity());
    const float d = 10.f;
    // With d = 10 the half-height is about 5.77 and the half-width, at 9/16 of that, about 3.25.
    const float halfH = d * kTan30, halfW = halfH * cam.aspect;
    struct Case {
        Vec3 world, expected;
    };
    // Viewport x and y run from 0 at the left and bottom to 1 at the right and top. The last case
    // goes half of the way from the centre to the corner, so it lands at 0.5 + 0.25 = 0.75 on both
    // axes.
    const Case cases[] = {
        {{0, halfH, d}, {0.5f, 1, d}},
        {{0, -halfH, d}, {0.5f, 0, d}},
        {{halfW, 0, d}, {1, 0.5f, d}},
        {{-halfW, 0, d}, {0, 0.5f, d}},
        {{-halfW, -halfH, d}, {0, 0, d}},
        {{halfW, halfH, d}, {1, 1, d}},
        {{halfW / 2, halfH / 2, d}, {0.75f, 0.75f, d}},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(WorldToViewport(cam, c.world), c.expected)) << Str(c.world);
}

TEST(Projection, SlantedCameraSeesKnownPoints) {
    const CameraPose cam = Slanted();
    // The axes are checked first because the expected values below are worked out from them.
    EXPECT_TRUE(Near(cam.rotation * Vec3::right(), Vec3::right()));
    EXPECT_TRUE(Near(cam.rotation * Vec3::up(), Vec3{0, 16, 10} / kSlantedDistance));

    // The look target is dead centre, at the full distance.
    EXPECT_TRUE(Near(WorldToViewport(cam, {2, 0, 5}), {0.5f, 0.5f, kSlantedDistance}, 1e-4f));
    // Straight below the camera: depth 100/sqrt(356), height -160/sqrt(356), so y/z = -1.6 exactly.
    EXPECT_TRUE(Near(WorldToViewport(cam, {2, 0, -11}), {0.5f, 0.5f - 0.8f / kTan30, 100.f / kSlantedDistance}, 1e-4f));
    // Moving along world +X at the target's depth reaches the right edge after d * tan30 * aspect.
    const float toRightEdge = kSlantedDistance * kTan30 * cam.aspect;
    // The offset is about 6.13. World +X is also the camera's right, so the move leaves the depth
    // unchanged.
    EXPECT_TRUE(Near(WorldToViewport(cam, {2 + toRightEdge, 0, 5}), {1, 0.5f, kSlantedDistance}, 1e-4f));
    // Moving along the camera's up reaches the top edge after d * tan30.
    const Vec3 top = Vec3{2, 0, 5} + Vec3{0, 16, 10} / kSlantedDistance * (kSlantedDistance * kTan30);
    // The camera's up is perpendicular to its forward, so depth stays the same here too. The two
    // distances in the line above cancel, which puts the point near (2, 9.24, 10.77).
    EXPECT_TRUE(Near(WorldToViewport(cam, top), {0.5f, 1, kSlantedDistance}, 1e-4f));
    // Behind the camera the depth is negative.
    EXPECT_NEAR(WorldToViewport(cam, {2, 20, -27}).z, -kSlantedDistance, 1e-4f);
}

TEST(Projection, ViewportToWorldAndBackIsTheSamePoint) {
    const CameraPose cameras[] = {
        At({0, 0, 0}, Quat::identity()),
        Slanted(),
        At({-7, 3, 40}, Quat::Euler(25, 200, -10), 75, 1.5f),
    };
    // The last entry lies outside the 0 to 1 range on both axes, so neither direction of the
    // conversion may clamp.
    const Vec3 viewports[] = {{0.5f, 0.5f, 1}, {0, 0, 0.3f}, {1, 1, 50}, {0.2f, 0.7f, 5}, {-0.5f, 1.5f, 12}};
    for (const CameraPose& cam : cameras)
        for (Vec3 vp : viewports) {
            const Vec3 world = ViewportToWorld(cam, vp);
            EXPECT_TRUE(Near(WorldToViewport(cam, world), vp, 1e-4f)) << Str(vp);
            // z is depth along forward, not distance along the ray.
            EXPECT_NEAR(Vec3::Dot(world - cam.position, cam.rotation * Vec3::forward()), vp.z, 1e-3f) << Str(vp);
        }
}

TEST(Projection, ScreenCoordinatesArePixelsFromTheBottomLeft) {
    const CameraPose cam = Slanted();
    const float w = 1080, h = 1920;
    // The target is at viewport (0.5, 0.5), hence 540 and 960 pixels, while z stays a depth in
    // world units. The tolerance is looser than for viewports because scaling by up to 1920
    // magnifies rounding errors as well.
    EXPECT_TRUE(Near(WorldToScreen(cam, {2, 0, 5}, w, h), {540, 960, kSlantedDistance}, 2e-3f));
    EXPECT_TRUE(Near(ViewportToScreen({0.25f, 1, 3}, w, h), {270, 1920, 3}));
    EXPECT_TRUE(Near(ScreenToViewport({270, 1920, 3}, w, h), {0.25f, 1, 3}));
    // A screen of zero size has to give 0 for x and y instead of a division by zero, and z still
    // passes through.
    EXPECT_TRUE(Near(ScreenToViewport({270, 1920, 3}, 0, 0), {0, 0, 3}));
    const Vec3 screen{100, 1500, 8};
    EXPECT_TRUE(Near(WorldToScreen(cam, ScreenToWorld(cam, screen, w, h), w, h), screen, 2e-2f));
}

TEST(Projection, ViewportRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    const CameraPose cam = Slanted();
    const Vec3 forward = cam.rotation * Vec3::forward();
    const Ray centre = ViewportPointToRay(cam, {0.5f, 0.5f});
    EXPECT_TRUE(Near(centre.direction, forward));
    EXPECT_TRUE(Near(centre.origin, cam.position + forward * cam.nearClip));
    // GetPoint measures from the ray's origin, which is already nearClip ahead of the camera, so
    // that part is taken off the full distance.
    EXPECT_TRUE(Near(centre.GetPoint(kSlantedDistance - cam.nearClip), {2, 0, 5}, 1e-4f));

    for (Vec2 vp : {Vec2{0, 0}, Vec2{1, 1}, Vec2{0.9f, 0.1f}}) {
        const Ray ray = ViewportPointToRay(cam, vp);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.f, 1e-5f);
        // For an off-centre ray the origin's depth along forward is nearClip, so its straight
        // distance from the camera is larger than that.
        EXPECT_TRUE(Near(WorldToViewport(cam, ray.origin), {vp.x, vp.y, cam.nearClip}, 1e-4f)) << Str(vp);
        const Vec3 along = WorldToViewport(cam, ray.GetPoint(20));
        // Only x and y are compared, since 20 units along a slanted ray add less than 20 to the
        // depth. For z it is enough that it has grown past the near plane.
        EXPECT_TRUE(Near(XY(along), vp, 1e-4f)) << Str(vp);
        EXPECT_GT(along.z, cam.nearClip);
    }
    const Ray fromScreen = ScreenPointToRay(cam, {540, 960}, 1080, 1920);
    EXPECT_TRUE(Near(fromScreen.direction, forward));
}

TEST(Projection, MatricesAgreeWithTheDirectProjection) {
    const CameraPose cam = At({-7, 3, 40}, Quat::Euler(25, 200, -10), 75, 1.5f);
    // The view matrix stands on the right because it applies first: world to camera space, then
    // camera to clip space.
    const Mat4 worldToClip = ProjectionMatrix(cam) * ViewMatrix(cam);
    for (Vec3 vp : {Vec3{0.5f, 0.5f, 1}, Vec3{0.1f, 0.9f, 20}, Vec3{1, 0, 300}}) {
        const Vec3 ndc = worldToClip.MultiplyPoint(ViewportToWorld(cam, vp));
        // Normalized device coordinates run from -1 to 1, so halving and adding 0.5 brings them to
        // the viewport's range: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vp.x, 1e-4f) << Str(vp);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vp.y, 1e-4f) << Str(vp);
    }
    // Pins the depth convention: the near plane maps to -1, as in OpenGL, not to 0.
    EXPECT_NEAR(worldToClip.MultiplyPoint(ViewportToWorld(cam, {0.5f, 0.5f, cam.nearClip})).z, -1.f, 1e-3f);
}

TEST(Projection, UnusableLensValuesStillGiveFiniteAnswers) {
    // In turn: no field of view, no width, an angle past 180 degrees with a negative aspect, and a
    // rotation of all zeros. The first two shrink the view's half-extents to zero, which a plain
    // projection would divide by.
    for (CameraPose cam :
         {At({}, Quat::identity(), 0, 1), At({}, Quat::identity(), 60, 0), At({}, Quat::identity(), 200, -1), At({}, Quat(0, 0, 0, 0))}) {
        // The second point is the camera's own position and the third lies beside it at depth 0,
        // so under the identity rotation both put a zero in the perspective divide.
        for (Vec3 world : {Vec3{1, 2, 3}, Vec3{0, 0, 0}, Vec3{1, 1, 0}}) {
            const Vec3 vp = WorldToViewport(cam, world);
            EXPECT_TRUE(std::isfinite(vp.x) && std::isfinite(vp.y) && std::isfinite(vp.z)) << Str(world);
        }
        const Ray ray = ViewportPointToRay(cam, {0.3f, 0.6f});
        EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.origin.y));
    }
    // The camera's own position sits in the middle of the view at depth 0.
    EXPECT_TRUE(Near(WorldToViewport(At({}, Quat::identity()), {0, 0, 0}), {0.5f, 0.5f, 0}));
}
