// Renderers: materials as values, swapping them, clones, and blend-shape weights.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"

namespace {

// Checks that renderers hold materials as plain values and that skinned renderers keep blend-shape
// weights by index. Each test builds its object in the fixture's scene, changes the renderer
// through its setters or fields, and reads the result back. The context comes first among the
// members because the scope and the scene reference depend on it.
struct RendererFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
};

const Material kGold{"gold", {1, 0.8f, 0.2f, 1}};
const Material kSauce{"sauce", {0.8f, 0.1f, 0.1f, 1}};

TEST_F(RendererFixture, MaterialsComeOutAsACopyAndChangeOnlyWhenSetBack) {
    auto* renderer = scene.CreateObject("coin")->AddComponent<Renderer>();
    renderer->mesh = "coin";
    renderer->SetMaterials({kGold, kSauce});

    std::vector<Material> list = renderer->GetMaterials();
    // Changes the local list only; the renderer must still report the gold it was given.
    list[0].color = Color::red();
    EXPECT_EQ(renderer->GetMaterials()[0], kGold);

    std::swap(list[0], list[1]);
    renderer->SetMaterials(list);
    // The order is swapped and the red edit arrives too, both through SetMaterials alone.
    EXPECT_EQ(renderer->GetMaterials(), (std::vector<Material>{kSauce, {"gold", Color::red()}}));
}

TEST_F(RendererFixture, AClonesMaterialsAreItsOwn) {
    GameObject* original = scene.CreateTemplate("coin");
    auto* renderer = original->AddComponent<Renderer>();
    renderer->mesh = "coin";
    renderer->materials = {kGold};
    auto* copy = scene.Instantiate(*renderer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mesh, "coin");
    // Replacing the clone's list must leave the template's single gold entry as it was.
    copy->SetMaterials({kSauce});
    EXPECT_EQ(renderer->materials, (std::vector<Material>{kGold}));
    EXPECT_TRUE(copy->IsVisible());
    copy->SetEnabled(false);
    EXPECT_FALSE(copy->IsVisible());
}

TEST_F(RendererFixture, BlendShapeWeightsAreKeptPerIndexAndUnsetOnesReadZero) {
    auto* skinned = scene.CreateObject("pasta")->AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skinned->BlendShapeCount(), 0);
    EXPECT_EQ(skinned->GetBlendShapeWeight(3), 0.f);
    skinned->SetBlendShapeWeight(2, 75);
    skinned->SetBlendShapeWeight(0, 10);
    // The count is the highest index set plus one: index 2 makes it 3, and setting index 0
    // afterwards does not shrink it.
    EXPECT_EQ(skinned->BlendShapeCount(), 3);
    struct Case {
        int index;
        float weight;
    };
    // Index 1 lies inside the count but was not set, 3 is just past the end and -1 is below it;
    // all three read zero.
    for (Case c : {Case{0, 10}, Case{1, 0}, Case{2, 75}, Case{3, 0}, Case{-1, 0}})
        EXPECT_EQ(skinned->GetBlendShapeWeight(c.index), c.weight) << c.index;
}

TEST_F(RendererFixture, ABlendShapeIndexOutsideTheRangeIsIgnoredAndLoggedOnce) {
    CaptureSink sink;
    ctx.log.AddSink(&sink);
    auto* skinned = scene.CreateObject("pasta")->AddComponent<SkinnedMeshRenderer>();
    skinned->SetBlendShapeCount(2);
    skinned->SetBlendShapeWeight(-1, 5);
    // kMaxBlendShapes is itself out of range, so the largest usable index is one less.
    skinned->SetBlendShapeWeight(SkinnedMeshRenderer::kMaxBlendShapes, 5);
    // The sink is a local while the log belongs to the fixture, so it has to be taken out before
    // the test body ends.
    ctx.log.RemoveSink(&sink);
    EXPECT_EQ(skinned->BlendShapeCount(), 2);
    // Two refused indices, one message.
    EXPECT_EQ(sink.Count("blend shape index"), 1);
    EXPECT_NE(dynamic_cast<Renderer*>(skinned), nullptr);
    // Asking for the base type finds the derived component.
    EXPECT_EQ(skinned->Owner().GetComponent<Renderer>(), skinned);
}

}  // namespace
