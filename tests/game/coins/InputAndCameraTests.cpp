// tests/game/coins/InputAndCameraTests.cpp
// The input area as a player and as a named control press it, and the camera pinned over the track.
#include "engine/render/CameraRig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/CameraLocker.h"
#include "game/InputManager.h"
#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

struct InputArea : CoinsScene {
    int downs = 0;
    int ups = 0;
    InputManager* input = nullptr;
    Button* control = nullptr;

    InputArea() {
        GameObject* cam = scene.CreateObject("Main Camera");
        // The pointer tests need a main camera and a canvas in the scene beside the area itself.
        cam->AddComponent<Camera>()->isMain = true;
        GameObject* canvas = scene.CreateObject<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* tap = scene.CreateObject<RectTransform>("tap", &canvas->GetTransform());
        auto& rect = static_cast<RectTransform&>(tap->GetTransform());
        // Anchors at opposite corners with no extra size stretch the area over the whole canvas,
        // so (500, 900) hits it and (-50, -50) misses.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        tap->AddComponent<Image>();
        tap->AddComponent<EventTrigger>();
        // The trigger and the button share one object, so a single tap reaches both; the tests
        // check that it still counts once.
        control = tap->AddComponent<Button>();
        // Added last, when the trigger and the button are already on the object.
        input = tap->AddComponent<InputManager>();
        // Both events are static and the callbacks hold this. The two tags keep the keys apart,
        // and the destructor has to use the same ones.
        InputManager::OnMouseDown.Add(EventKey::Tagged(this, 0), [this] { ++downs; });
        InputManager::OnMouseUp.Add(EventKey::Tagged(this, 1), [this] { ++ups; });
    }
    ~InputArea() override {
        InputManager::OnMouseDown.Remove(EventKey::Tagged(this, 0));
        InputManager::OnMouseUp.Remove(EventKey::Tagged(this, 1));
    }
};

TEST_F(InputArea, ARealTapOnTheAreaIsOnePressAndOneRelease) {
    UiSystem& ui = UiSystem::Current();
    ui.PointerDown({500, 900});
    // A frame runs after each pointer change, so press and release are seen in separate frames.
    ctx.Tick(kDt);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(input->isDragEnabled);
    ui.PointerUp({500, 900});
    ctx.Tick(kDt);
    EXPECT_EQ(downs, 1) << "the click that reaches the area's button is not counted again";
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(input->isDragEnabled);
}

TEST_F(InputArea, PressingTheNamedControlPressesAndReleasesOnce) {
    // A named press has no pointer behind it, so both events must fire inside the call, before any
    // tick.
    EXPECT_TRUE(control->Press());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // A real tap that ended outside the area leaves no mark on the next control press.
    UiSystem& ui = UiSystem::Current();
    ui.PointerDown({500, 900});
    // The release lies outside the area, yet it must still count as the end of the press that
    // began inside.
    ui.PointerUp({-50, -50});
    ctx.Tick(kDt);
    EXPECT_TRUE(control->Press());
    // One from the first control press, one from the real tap and one from the second control
    // press.
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 3);
}

TEST(CameraLockerStage, PinsTheCameraAtTheOffsetsFromTheFollowTarget) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    GameObject* cam = scene.CreateObject("Main Camera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->isMain = true;
    GameObject* target = scene.CreateObject("Target");
    // A target away from the origin shows that the offsets are added to its place and not taken as
    // world positions.
    target->GetTransform().SetPosition({2, 0, 5});
    GameObject* rigObject = scene.CreateObject("Rig");
    CameraRig* rig = rigObject->AddComponent<CameraRig>();
    rig->follow = Ref<Transform>(&target->GetTransform());
    rigObject->AddComponent<CameraLocker>();
    ctx.Tick(1.0 / 60);
    const Vec3 p = camera->GetTransform().Position();
    // From the target at (2, 0, 5) the camera must end at (2, 10, -11): no shift in x, 10 up and
    // 16 back.
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 10, 1e-5f);
    EXPECT_NEAR(p.z, -11, 1e-5f);
}

TEST(CameraLockerStage, LeavesTheRigAloneWithoutAFollowTarget) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    CameraRig rig;
    CameraLocker locker;
    CameraState state;
    state.rawPosition = {1, 2, 3};
    // The stage is called directly with a rig that has no target, so no scene or tick is needed,
    // and the position must come back unchanged.
    locker.PostStage(rig, CameraStage::Body, state, 0.1f);
    EXPECT_EQ(state.rawPosition, (Vec3{1, 2, 3}));
}
