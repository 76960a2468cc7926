// Camera: projections through its pose, screen size and aspect, and the choice of the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace {

struct CameraFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // The flag is set after the component is added, so the choice of the main camera has to look
    // at its present value.
    Camera* MakeCamera(const char* name, bool isMain) {
        auto* camera = scene.CreateObject(name)->AddComponent<Camera>();
        camera->isMain = isMain;
        return camera;
    }
};

using CameraProjection = CameraFixture;

TEST_F(CameraProjection, KnownPointsLandWhereTheLensPutsThem) {
    // Half of the 60 degree view is 30 degrees, so the top edge lies at tan(30) * 10, about 5.77.
    // The expected values rest on the camera's default lens and screen size.
    const float up10 = std::tan(30.f * kDeg2Rad) * 10.f;  // top edge at depth 10 for a 60 degree view
    // Width over height, 0.5625, scales that vertical reach to the horizontal one, about 3.25.
    const float aspect = 1080.f / 1920.f;
    struct Case {
        const char* what;
        Vec3 cameraPosition;
        Vec3 cameraEuler;
        Vec3 world;
        Vec3 viewport;
    };
    // Viewport x and y run from 0 at the bottom left to 1 at the top right, and z is the depth
    // along the camera's forward axis. Turned 90 degrees to the right the camera faces +x, so {5,
    // 0, 0} is at depth 5. Behind the camera the depth stays negative instead of being clamped,
    // which keeps the way back to world space possible.
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, up10, 10}, {0.5f, 1, 10}},
        {"right edge", {0, 0, 0}, {0, 0, 0}, {up10 * aspect, 0, 10}, {1, 0.5f, 10}},
        {"bottom-left corner", {0, 0, 0}, {0, 0, 0}, {-up10 * aspect, -up10, 10}, {0, 0, 10}},
        {"camera moved back", {3, 1, -10}, {0, 0, 0}, {3, 1, 0}, {0.5f, 0.5f, 10}},
        {"camera turned right", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {0.5f, 0.5f, 5}},
        {"camera looking down", {0, 20, 0}, {90, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 20}},
        {"behind the camera", {0, 0, 0}, {0, 0, 0}, {0, 0, -4}, {0.5f, 0.5f, -4}},
    };
    Camera* camera = MakeCamera("cam", true);
    for (const Case& c : cases) {
        camera->GetTransform().SetPosition(c.cameraPosition);
        camera->GetTransform().SetEulerAngles(c.cameraEuler);
        EXPECT_TRUE(mathtest::Near(camera->WorldToViewportPoint(c.world), c.viewport, 1e-4f)) << c.what;
        // Going back must return the starting point, with a looser tolerance because the rounding
        // of both conversions adds up.
        EXPECT_TRUE(mathtest::Near(camera->ViewportToWorldPoint(c.viewport), c.world, 1e-3f)) << c.what;
    }
}

TEST_F(CameraProjection, ScreenPointsArePixelsOfTheFrontEndsScreen) {
    Camera* camera = MakeCamera("cam", true);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.f / 1920.f);
    // The middle of the 1080 by 1920 screen is {540, 960}, and the depth passes through unscaled.
    EXPECT_TRUE(mathtest::Near(camera->WorldToScreenPoint({0, 0, 7}), {540, 960, 7}, 1e-3f));
    // 270 / 1080 = 0.25 and 1920 / 1920 = 1.
    EXPECT_TRUE(mathtest::Near(camera->ScreenToViewportPoint({270, 1920, 2}), {0.25f, 1, 2}));

    // A new size has to reach the aspect and the projections at once: 800 / 400 = 2, and the
    // centre moves to {400, 200}.
    camera->SetPixelSize(800, 400);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.f);
    EXPECT_TRUE(mathtest::Near(camera->WorldToScreenPoint({0, 0, 7}), {400, 200, 7}, 1e-3f));
    EXPECT_TRUE(mathtest::Near(camera->ScreenToWorldPoint({400, 200, 3}), {0, 0, 3}, 1e-4f));
}

TEST_F(CameraProjection, ARefusedPixelSizeKeepsTheOldOneAndIsLoggedOnce) {
    CaptureSink sink;
    ctx.log.AddSink(&sink);
    Camera* camera = MakeCamera("cam", true);
    // The height is valid here, but a bad width refuses the whole call, so the height must stay
    // 1920 and not become 100.
    camera->SetPixelSize(0, 100);
    camera->SetPixelSize(-5, -5);
    ctx.log.RemoveSink(&sink);
    EXPECT_EQ(camera->PixelWidth(), 1080.f);
    EXPECT_EQ(camera->PixelHeight(), 1920.f);
    // Two refused calls, one line: the warning does not repeat on every attempt.
    EXPECT_EQ(sink.Count("pixel size"), 1);
}

TEST_F(CameraProjection, AViewportRayStartsOnTheNearPlaneAndPointsThroughThePoint) {
    Camera* camera = MakeCamera("cam", true);
    camera->GetTransform().SetPosition({1, 2, 3});
    // The 99 is ignored, since a ray needs only x and y. Its origin is nearClip in front of the
    // camera, not at the camera's own position.
    const Ray centre = camera->ViewportPointToRay({0.5f, 0.5f, 99});
    EXPECT_TRUE(mathtest::Near(centre.origin, {1, 2, 3 + camera->nearClip}));
    EXPECT_TRUE(mathtest::Near(centre.direction, {0, 0, 1}));

    const Vec3 target = camera->ViewportToWorldPoint({0.9f, 0.2f, 12});
    // Going through pixels also exercises the conversion from viewport to screen and back. The
    // depth of 0 differs from the target's 12, yet both share x and y, so the ray must point at
    // the target.
    const Ray corner = camera->ScreenPointToRay(camera->ViewportToScreenPoint({0.9f, 0.2f, 0}));
    const Vec3 toTarget = (target - corner.origin).Normalized();
    EXPECT_TRUE(mathtest::Near(corner.direction, toTarget, 1e-4f));
}

using MainCamera = CameraFixture;

TEST_F(MainCamera, IsNoneWithoutAFlaggedActiveCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    MakeCamera("plain", false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* flagged = MakeCamera("flagged", true);
    // The flag alone is not enough: the camera must also be enabled.
    flagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(MainCamera, IsTheFirstFlaggedCameraAndStaysSoUntilItStopsQualifying) {
    MakeCamera("plain", false);
    Camera* first = MakeCamera("first", true);
    Camera* second = MakeCamera("second", true);
    EXPECT_EQ(Camera::Main(), first);

    first->Owner().SetActive(false);
    // This query makes the second camera the cached one, so reactivating the first afterwards does
    // not take the role back.
    EXPECT_EQ(Camera::Main(), second);
    first->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), second) << "the cached camera still qualifies";

    // Clearing the flag disqualifies the cached camera and forces a new search, which finds the
    // first one active again.
    second->isMain = false;
    EXPECT_EQ(Camera::Main(), first);

    scene.Destroy(&first->Owner());
    // The destruction waits for the end of the frame, so the tick has to run before the first
    // camera stops counting.
    ctx.Tick(0.1);
    EXPECT_EQ(Camera::Main(), nullptr);
    // An empty result must not be kept: flagging a camera again makes the next query find it.
    second->isMain = true;
    EXPECT_EQ(Camera::Main(), second);
}

TEST_F(MainCamera, IsKeptPerGameContext) {
    Camera* here = MakeCamera("here", true);
    Context other{ContextOptions::Quiet()};
    {
        // Camera::Main answers for the context whose scope is current. The block ends this scope
        // before the last check, which must then find the first context's camera untouched by the
        // choice made in the other.
        ContextScope otherScope{other};
        EXPECT_EQ(Camera::Main(), nullptr);
        Camera* there = other.scene().CreateObject("there")->AddComponent<Camera>();
        there->isMain = true;
        EXPECT_EQ(Camera::Main(), there);
    }
    EXPECT_EQ(Camera::Main(), here);
}

}  // namespace
