// The transform's shortcuts give the bits of the long way round: the combined point-and-scale walk
// and SetPositionY near the top of the tree.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

// Compares the bit patterns, which is stricter than ==: 0.f and -0.f are equal as numbers but
// differ here.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// How one level of a chain is placed.
enum class Level { Plain, Turned, Scaled, Both };

// Builds a line of objects, each the child of the one before, in a context of its own. The same
// shape always gives the same numbers, so two chains can be compared bit by bit.
struct Chain {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    std::vector<Transform*> levels;  // top first; the last one is the leaf

    explicit Chain(const std::vector<Level>& shape) {
        // Null for the first level, which makes it a root.
        Transform* parent = nullptr;
        float k = 1;
        for (Level level : shape) {
            Transform* t = &ctx.scene().CreateObject("level", parent)->GetTransform();
            // k grows by 0.37 per level, so no two levels share an offset: the top one gets (0.3,
            // -0.7, 2.9) and the next about (0.41, -0.33, 2.12).
            t->SetLocalPosition({0.3f * k, -1.7f + k, 2.9f / k});
            if (level == Level::Turned || level == Level::Both) t->SetLocalRotation(Quat::Euler(11 * k, 37 * k, -5 * k));
            // Uneven and with a negative height, so swapped axes or a lost sign would show in the
            // result.
            if (level == Level::Scaled || level == Level::Both) t->SetLocalScale({1.5f, -0.75f * k, 3.1f});
            levels.push_back(t);
            parent = t;
            k += 0.37f;
        }
    }
    Transform& Leaf() const { return *levels.back(); }
};

// The shape names the levels from the top down, and its last entry is the leaf under test.
struct ChainCase {
    const char* what;
    std::vector<Level> shape;
};

const std::vector<ChainCase>& ChainCases() {
    using L = Level;
    static const std::vector<ChainCase> cases = {
        {"a lone object", {L::Plain}},
        {"a turned lone object", {L::Both}},
        {"under one plain parent", {L::Plain, L::Plain}},
        {"a scaled leaf under one plain parent", {L::Plain, L::Scaled}},
        {"under one turned parent", {L::Turned, L::Plain}},
        {"under one scaled parent", {L::Scaled, L::Plain}},
        {"under two plain parents", {L::Plain, L::Plain, L::Plain}},
        {"under plain parents below a turned one", {L::Both, L::Plain, L::Plain, L::Turned}},
        {"under a mixed chain", {L::Scaled, L::Turned, L::Plain, L::Both, L::Plain}},
    };
    return cases;
}

TEST(TransformShortcuts, ThePointAndScaleWalkGivesTheBitsOfTheTwoSeparateWalks) {
    for (const ChainCase& c : ChainCases()) {
        Chain chain(c.shape);
        // The origin leaves only the levels' offsets in the result, while the other points also
        // bring in rotation and scale.
        for (Vec3 p : {Vec3{}, Vec3{0.25f, -3.5f, 1e-3f}, Vec3{-7.1f, 0.4f, 12.f}}) {
            const Transform::PointAndScale both = chain.Leaf().TransformPointAndScale(p);
            EXPECT_TRUE(SameBits(both.point, chain.Leaf().TransformPoint(p))) << c.what;
            EXPECT_TRUE(SameBits(both.lossyScale, chain.Leaf().LossyScale())) << c.what;
        }
    }
}

TEST(TransformShortcuts, SetPositionYGivesTheBitsOfTheWalkOverEveryParent) {
    for (const ChainCase& c : ChainCases()) {
        // Both zeros are tried because they differ in their bits, and the shortcut has to keep the
        // right one.
        for (float y : {0.f, -0.f, 2.75f, -13.1f, 1e-7f}) {
            // Setting the height changes the leaf, so the long way is worked out on a second chain
            // of the same shape that the shortcut has not touched.
            Chain shortcut(c.shape);
            Chain reference(c.shape);
            const Vec3 before = shortcut.Leaf().LocalPosition();
            shortcut.Leaf().SetPositionY(y);
            bool plainAbove = true;
            // The leaf's own level is left out, since its rotation and scale do not affect where
            // it stands under its parent. A scaled leaf under a plain parent thus still counts as
            // plain above.
            for (std::size_t i = 0; i + 1 < c.shape.size(); ++i) plainAbove = plainAbove && c.shape[i] == Level::Plain;
            Vec3 expected;
            if (plainAbove) {
                // Only the height changes: the parents' heights come off from the top down.
                float local = y;
                // Subtracts one height at a time from the top, because each float step rounds and
                // adding the heights up first could give other bits. For example, 2.75 under one
                // plain parent at -0.7 gives about 3.45.
                for (std::size_t i = 0; i + 1 < reference.levels.size(); ++i) local -= reference.levels[i]->LocalPosition().y;
                expected = {before.x, local, before.z};
            } else {
                // With a turned or scaled parent, a change of world height can alter all three
                // local numbers, so the whole position goes through the parents and back.
                Vec3 world = reference.Leaf().Position();
                world.y = y;
                reference.Leaf().SetPosition(world);
                expected = reference.Leaf().LocalPosition();
            }
            EXPECT_TRUE(SameBits(shortcut.Leaf().LocalPosition(), expected)) << c.what << ", y " << y;
        }
    }
}

}  // namespace
