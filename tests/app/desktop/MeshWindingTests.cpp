// tests/app/desktop/MeshWindingTests.cpp
// The world's shapes are wound so that culling back faces hides nothing: every triangle of a shape
// turns its counter-clockwise side the way its normals face, and none covers no area.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/render/MeshBuilder.h"
#include "engine/math/Vector.h"

namespace {

Vec3 At(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vec3 Normal(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// The builder is kept as a function, so a shape's mesh is made inside the test that checks it and
// not while the suite is being registered.
struct Shape {
    std::string name;
    std::function<MeshData()> make;
};

class MeshWinding : public ::testing::TestWithParam<Shape> {};

TEST_P(MeshWinding, EveryTriangleFacesOutCounterClockwiseAndCoversArea) {
    const MeshData mesh = GetParam().make();
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    int inward = 0, empty = 0;
    // The two assertions above make this loop sound: with a count that is a multiple of three, t +
    // 1 and t + 2 stay inside the index list.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise, and its
        // length is twice the triangle's area: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1) for an area
        // of one half.
        const Vec3 face = Vec3::Cross(At(b) - At(a), At(c) - At(a));
        // Written as a negated comparison so that a NaN length counts as empty too. The skip
        // matters: a zero face would give a dot product of 0 below and be counted a second time as
        // inward.
        if (!(face.Magnitude() > 1e-9f)) {
            ++empty;
            continue;
        }
        // The sum of the corner normals stands for their average, since just the sign is used. A
        // result of exactly 0 counts as inward, so missing or sideways normals fail as well.
        if (Vec3::Dot(face, Normal(a) + Normal(b) + Normal(c)) <= 0.f) ++inward;
    }
    EXPECT_EQ(inward, 0) << "triangles wound against their normals: culled, they would leave holes";
    EXPECT_EQ(empty, 0) << "triangles that cover nothing";
}

// The last lambda turns each shape's name into the test's name, so names must be unique and made
// of letters and digits. The two coins differ in their fourth argument alone, 0 against 4.
INSTANTIATE_TEST_SUITE_P(WorldShapes, MeshWinding,
                         ::testing::Values(Shape{"track", [] { return MeshBuilder::MakeTrack(0.05f, 0.12f, 0.1f, 128); }},
                                           Shape{"blade", [] { return MeshBuilder::MakeBlade(0.3f, 0.2f, 10); }},
                                           Shape{"plainCoin", [] { return MeshBuilder::MakeCoin(0.5f, 0.15f, 0.07f, 0, 48); }},
                                           Shape{"ringedCoin", [] { return MeshBuilder::MakeCoin(0.5f, 0.15f, 0.07f, 4, 48); }},
                                           Shape{"gem", [] { return MeshBuilder::MakeGem(0.45f, 0.5f, 10); }},
                                           Shape{"pasta", [] { return MeshBuilder::MakePasta(0.2f, 3, 1.25f, 84, 14, 3); }},
                                           Shape{"gate", [] { return MeshBuilder::MakeGate(0.11f, 0.13f); }},
                                           Shape{"box", [] { return MeshBuilder::MakeBox(); }},
                                           Shape{"quad", [] { return MeshBuilder::MakeQuad(); }}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

}  // namespace
