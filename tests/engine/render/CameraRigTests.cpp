// Camera rigs: stage order, extensions, which rig drives the main camera, and where it puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace {

// Pins the camera at a fixed world offset from the follow target, whatever the rig's own body did.
struct PinToFollowTarget : CameraRigExtension {
    // Added in world axes, so turning the follow target does not swing the camera around it.
    Vec3 offset;
    void PostStage(CameraRig& rig, Stage stage, CameraState& state, float) override {
        // The call comes after the body stage, so this assignment replaces the body's result. With
        // no follow target the body's answer is left as it is.
        if (stage == Stage::Body && rig.follow) state.rawPosition = rig.follow->Position() + offset;
    }
};

// The switch covers the four stages without a default label; any other value falls through to the
// question mark.
const char* StageName(CameraStage stage) {
    switch (stage) {
        case CameraStage::Body: return "Body";
        case CameraStage::Aim: return "Aim";
        case CameraStage::Noise: return "Noise";
        case CameraStage::Finalize: return "Finalize";
    }
    return "?";
}

// Both fields have to be set before the next tick, since the journal pointer is used unchecked.
// The label tells several recorders apart in one shared journal.
struct StageRecorder : CameraRigExtension {
    std::string label;
    std::vector<std::string>* journal = nullptr;
    void PostStage(CameraRig&, Stage stage, CameraState&, float) override { journal->push_back(label + "." + StageName(stage)); }
};

// Shakes in the noise stage: a correction on top of the rig's answer.
struct Shake : CameraRigExtension {
    void PostStage(CameraRig&, Stage stage, CameraState& state, float) override {
        // The shake goes into the correction and leaves rawPosition alone. It is assigned, not
        // added, so it replaces a correction made earlier in the same update.
        if (stage == Stage::Noise) state.positionCorrection = {0, 0.5f, 0};
    }
};

// The initialisers run in declaration order: camera and target are created through scene, which in
// turn comes from ctx, so these members cannot be reordered freely.
struct RigFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    Camera* camera = MakeCamera();
    Transform& target = scene.CreateObject("target")->GetTransform();

    Camera* MakeCamera() {
        auto* c = scene.CreateObject("camera")->AddComponent<Camera>();
        c->isMain = true;
        return c;
    }
    // Every rig starts out following the shared target; a test that wants a rig to stand still has
    // to reset follow itself.
    CameraRig* MakeRig(const char* name, int priority = 10) {
        auto* rig = scene.CreateObject(name)->AddComponent<CameraRig>();
        rig->priority = priority;
        rig->follow = &target;
        return rig;
    }
    // Reads the real camera's transform, so it shows what the rig passed on and not just what the
    // rig computed.
    Vec3 CameraPosition() const { return camera->GetTransform().Position(); }
};

TEST_F(RigFixture, APinningExtensionPlacesTheCameraAtItsOffsetFromTheFollowTarget) {
    CameraRig* rig = MakeRig("rig");
    auto* pin = rig->Owner().AddComponent<PinToFollowTarget>();
    pin->offset = {0, 10, -16};
    target.SetPosition({2, 0, 5});
    ctx.Tick(0.02);
    // The target {2, 0, 5} plus the offset {0, 10, -16} gives {2, 10, -11}.
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {2, 10, -11}));
    EXPECT_TRUE(mathtest::Near(rig->GetTransform().Position(), {2, 10, -11})) << "the rig shows where it put the camera";

    target.SetPosition({-4, 1, 0});
    // One tick is enough to arrive at the new place, so the pinned camera does not trail behind
    // its target.
    ctx.Tick(0.02);
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {-4, 11, -16}));
}

TEST_F(RigFixture, WithoutExtensionsTheBodyKeepsTheFollowOffsetAndTheAimFacesTheLookAtTarget) {
    CameraRig* rig = MakeRig("rig");
    rig->followOffset = {0, 3, -4};
    rig->lookAt = &target;
    target.SetPosition({1, 0, 0});
    ctx.Tick(0.02);
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {1, 3, -4}));
    const Vec3 forward = camera->GetTransform().Forward();
    // From the camera at {1, 3, -4} to the target at {1, 0, 0} the direction is {0, -3, 4}. Its
    // length is 5, which is why the target shows in the middle of the view at depth 5 below.
    EXPECT_TRUE(mathtest::Near(forward, Vec3(0, -3, 4).Normalized(), 1e-4f));
    EXPECT_TRUE(mathtest::Near(camera->WorldToViewportPoint(target.Position()), {0.5f, 0.5f, 5}, 1e-4f));
}

TEST_F(RigFixture, EveryStageRunsInOrderAndCallsEachEnabledExtensionAfterIt) {
    std::vector<std::string> journal;
    CameraRig* rig = MakeRig("rig");
    // This recorder sits on the rig's own object and would be found without AddExtension; the one
    // on another object has to be registered.
    auto* own = rig->Owner().AddComponent<StageRecorder>();
    own->label = "own";
    own->journal = &journal;
    auto* elsewhere = scene.CreateObject("elsewhere")->AddComponent<StageRecorder>();
    elsewhere->label = "added";
    elsewhere->journal = &journal;
    rig->AddExtension(elsewhere);
    rig->AddExtension(own);  // already found on the rig's object: still called once
    auto* off = rig->Owner().AddComponent<StageRecorder>();
    off->label = "off";
    off->journal = &journal;
    off->SetEnabled(false);

    ctx.Tick(0.02);
    // Within each stage the extension on the rig's object runs before the added one, and the
    // disabled recorder leaves no line.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"own.Body", "added.Body", "own.Aim", "added.Aim", "own.Noise", "added.Noise", "own.Finalize",
                                        "added.Finalize"}));

    journal.clear();
    // Removal affects the registered extension alone; the one on the rig's own object goes on
    // being called.
    rig->RemoveExtension(elsewhere);
    ctx.Tick(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"own.Body", "own.Aim", "own.Noise", "own.Finalize"}));
}

TEST_F(RigFixture, CorrectionsReachTheCameraButNotTheNextUpdate) {
    CameraRig* rig = MakeRig("rig");
    // Without a follow target the rig keeps the position of its own transform, so the shake is the
    // only thing that can move the camera.
    rig->follow.Reset();
    rig->GetTransform().SetPosition({0, 0, -10});
    rig->Owner().AddComponent<Shake>();
    ctx.Tick(0.02);
    // The second tick is the point of the test: if the correction fed back into the rig's
    // position, the height would grow from 0.5 to 1.
    ctx.Tick(0.02);
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {0, 0.5f, -10}));
    EXPECT_TRUE(mathtest::Near(rig->State().rawPosition, {0, 0, -10}));
}

TEST_F(RigFixture, TheActiveRigWithTheHighestPriorityDrivesTheCamera) {
    CameraRig* low = MakeRig("low", 5);
    // Each rig gets a different z offset, so the camera's z tells which one is driving it.
    low->followOffset = {0, 0, -1};
    CameraRig* high = MakeRig("high", 20);
    high->followOffset = {0, 0, -2};
    ctx.Tick(0.02);
    EXPECT_TRUE(high->IsLive());
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {0, 0, -2}));

    // Switching the leading rig off hands the camera to the remaining one on the next tick.
    high->Owner().SetActive(false);
    ctx.Tick(0.02);
    EXPECT_TRUE(low->IsLive());
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {0, 0, -1}));

    // This rig shares priority 5 with "low" but was enabled later, and "high" is still inactive,
    // so the tie alone decides.
    CameraRig* tie = MakeRig("tie", 5);
    tie->followOffset = {0, 0, -3};
    ctx.Tick(0.02);
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {0, 0, -3})) << "ties go to the latest enabled";
}

TEST_F(RigFixture, WithoutAMainCameraRigsStillUpdateAndNothingBreaks) {
    camera->isMain = false;
    CameraRig* rig = MakeRig("rig");
    target.SetPosition({0, 1, 0});
    ctx.Tick(0.02);
    // No followOffset was set here, so the expected value includes the default one, {0, 0, -10},
    // added to the target at {0, 1, 0}.
    EXPECT_TRUE(mathtest::Near(rig->State().rawPosition, {0, 1, -10}));
    // The unflagged camera is left where it was created, at the origin.
    EXPECT_TRUE(mathtest::Near(CameraPosition(), {0, 0, 0}));
}

}  // namespace
