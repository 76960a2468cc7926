// Transforms through a parent chain: the walks over the chain agree with the composed matrices,
// whichever way each level came to turn, scale or go back to neither.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "tests/engine/math/MathTestHelpers.h"

using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Checks that a three-level parent chain gives the same answers when transforms are walked level
// by level as when they are composed into one matrix. The fixture owns a quiet context with root,
// middle and leaf, and the pointers stay owned by that context's scene. One test applies a list of
// changes to the same chain and calls ExpectAgreesWithMatrices after each, so a change builds on
// those before it. The other test instantiates the middle level and compares the copy with its
// original.
struct TransformChain : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    // Declared after ctx because it is built from it; members are destroyed in reverse, so the
    // scope ends while the context still exists.
    ContextScope scope{ctx};
    Transform* root = nullptr;
    Transform* middle = nullptr;
    Transform* leaf = nullptr;

    TransformChain() {
        root = &ctx.scene().CreateObject("root")->GetTransform();
        middle = &ctx.scene().CreateObject("middle", root)->GetTransform();
        leaf = &ctx.scene().CreateObject("leaf", middle)->GetTransform();
        root->SetLocalPosition({1, 2, 3});
        middle->SetLocalPosition({-4, 0.5f, 2});
        // With no level turning or scaling, the leaf starts at world (1 - 4 + 0.25, 2 + 0.5 - 1, 3
        // + 2 + 6) = (-2.75, 1.5, 11).
        leaf->SetLocalPosition({0.25f, -1, 6});
    }

    // Every question a caller can ask of the leaf, answered by the walks and by the matrices.
    void ExpectAgreesWithMatrices(const std::string& name) {
        // Taken before the setters below move the leaf; after SetPosition this matrix would no
        // longer describe it.
        const Mat4 world = leaf->LocalToWorldMatrix();
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, -2, 0.5f}, Vec3{-3, 4, 7}}) {
            EXPECT_TRUE(Near(leaf->TransformPoint(p), world.MultiplyPoint(p), 1e-3f)) << name;
            EXPECT_TRUE(Near(leaf->InverseTransformPoint(leaf->TransformPoint(p)), p, 1e-3f)) << name;
        }
        EXPECT_TRUE(Near(leaf->Position(), world.MultiplyPoint({0, 0, 0}), 1e-3f)) << name;
        const Vec3 target{2, 9, -1};
        leaf->SetPosition(target);
        EXPECT_TRUE(Near(leaf->Position(), target, 1e-3f)) << name;
        const Vec3 before = leaf->Position();
        leaf->SetPositionY(-3.5f);
        EXPECT_TRUE(Near(leaf->Position(), {before.x, -3.5f, before.z}, 1e-3f)) << name << ": only the height moves";
        const Quat turn = Quat::Euler(10, 20, 30);
        leaf->SetRotation(turn);
        EXPECT_TRUE(SameRotation(leaf->Rotation(), turn, 1e-4f)) << name;
        // Leaves the leaf unturned for the next case. Its position is not restored, which is
        // harmless because the matrix is read afresh on entry.
        leaf->SetLocalRotation(Quat::identity());
    }
};

TEST_F(TransformChain, WalksAgreeWithTheMatricesAsLevelsStartAndStopTurningOrScaling) {
    struct Case {
        const char* name;
        std::function<void(TransformChain&)> change;
    };
    // Order matters: "back to identity", "back to zero" and "back to one" undo the row before
    // them, while the later rotations stay in force under the scaled rows.
    const std::vector<Case> cases = {
        {"nothing turns or scales", [](TransformChain&) {}},
        {"local rotation", [](TransformChain& f) { f.middle->SetLocalRotation(Quat::Euler(0, 90, 0)); }},
        {"rotation back to identity", [](TransformChain& f) { f.middle->SetLocalRotation(Quat::identity()); }},
        {"euler angles",
         [](TransformChain& f) {
             f.root->SetLocalEulerAngles({30, 0, 45});
         }},
        {"euler angles back to zero",
         [](TransformChain& f) {
             f.root->SetLocalEulerAngles({0, 0, 0});
         }},
        {"rotate in self space",
         [](TransformChain& f) {
             f.middle->Rotate({0, 0, 1}, 60);
         }},
        {"rotate in world space",
         [](TransformChain& f) {
             f.root->Rotate({1, 0, 0}, -35, Space::World);
         }},
        {"world rotation", [](TransformChain& f) { f.middle->SetRotation(Quat::Euler(5, 15, 25)); }},
        {"non-uniform scale",
         [](TransformChain& f) {
             f.root->SetLocalScale({2, 0.5f, 3});
         }},
        {"scale back to one",
         [](TransformChain& f) {
             f.root->SetLocalScale({1, 1, 1});
         }},
        {"reparented keeping its place under a scaled parent",
         [](TransformChain& f) {
             f.root->SetLocalScale({2, 2, 2});
             f.middle->SetParent(nullptr);
             f.middle->SetParent(f.root);
         }},
    };
    for (const Case& c : cases) {
        c.change(*this);
        ExpectAgreesWithMatrices(c.name);
    }
}

TEST_F(TransformChain, ACopyTurnsAndScalesAsItsOriginal) {
    middle->SetLocalRotation(Quat::Euler(0, 45, 0));
    middle->SetLocalScale({3, 3, 3});
    GameObject* copy = ctx.scene().Instantiate(middle->Owner(), root);
    Transform& t = copy->GetTransform();
    // Asserted, not expected, because GetChild(0) below needs the copied leaf to exist.
    ASSERT_EQ(t.ChildCount(), 1);
    EXPECT_TRUE(Near(t.GetChild(0)->Position(), leaf->Position(), 1e-3f));
    // Copy and original share root as parent, so equal local values must also give equal world
    // points.
    EXPECT_TRUE(Near(t.TransformPoint({1, 1, 1}), middle->TransformPoint({1, 1, 1}), 1e-3f));
}

}  // namespace
