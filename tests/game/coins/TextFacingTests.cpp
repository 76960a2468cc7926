// tests/game/coins/TextFacingTests.cpp
// Floating texts turn to the camera exactly as the full look-at-and-turn-round would, however the
// camera, the place of the payment or the text's parent changed since the texts before.
#include <cstring>

#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

namespace {

struct TextFacing : CoinsScene {
    Hovering3DText* original = TextTemplate();
    GameObject* camera = nullptr;

    TextFacing() {
        camera = scene.CreateObject("Main Camera");
        camera->AddComponent<Camera>()->isMain = true;
    }
    HoveringTextData& Record() { return Data().defaultHoveringTextData; }

    // The local rotation the full computation gives a text under `parent` at `position`.
    Quat Expected(Transform* parent, Vec3 position) {
        GameObject* probe = scene.CreateObject("Probe", parent);
        Transform& t = probe->GetTransform();
        t.SetPosition(position);
        t.LookAt(camera->GetTransform().Position());
        t.Rotate(Vec3::up(), 180, Space::Self);
        const Quat local = t.LocalRotation();
        scene.DestroyImmediate(probe);
        return local;
    }
    static bool SameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(TextFacing, EachTextHasTheFullTurnWhateverMovedSinceTheLastOne) {
    struct Step {
        const char* what;
        Vec3 camera;
        Vec3 position;
    };
    const Step steps[] = {
        {"first text", {0, 1, -10}, {0, 1, 0}},
        {"same place again", {0, 1, -10}, {0, 1, 0}},
        {"another place", {0, 1, -10}, {3, 1.5f, 2}},
        {"the first place after the camera moved", {5, 2, -8}, {0, 1, 0}},
        {"a place a hair away", {5, 2, -8}, {std::nextafter(0.f, 1.f), 1, 0}},
        {"the camera back where it was", {0, 1, -10}, {0, 1, 0}},
    };
    for (const Step& s : steps) {
        camera->GetTransform().SetPosition(s.camera);
        Hovering3DText* text = Hovering3DText::Create(Record(), 1, s.position);
        ASSERT_NE(text, nullptr) << s.what;
        const Quat expected = Expected(text->GetTransform().Parent(), s.position);
        EXPECT_TRUE(SameBits(text->GetTransform().LocalRotation(), expected)) << s.what;
    }
}

TEST_F(TextFacing, ATextUnderANewlyTurnedParentGetsTheTurnForThatParent) {
    GameObject* turned = scene.CreateObject("Turned");
    camera->GetTransform().SetPosition({0, 1, -10});
    Hovering3DText* first = Hovering3DText::Create(Record(), 1, {0, 1, 0});
    first->GetTransform().SetParent(&turned->GetTransform());
    for (float degrees : {30.f, 75.f}) {
        turned->GetTransform().SetRotation(Quat::AngleAxis(degrees, Vec3::up()));
        Frames(60);  // the text goes back to the pool, still under the turned parent
        Hovering3DText* again = Hovering3DText::Create(Record(), 1, {0, 1, 0});
        ASSERT_EQ(again, first);
        EXPECT_TRUE(SameBits(again->GetTransform().LocalRotation(), Expected(&turned->GetTransform(), {0, 1, 0}))) << degrees << " degrees";
    }
}

}  // namespace
