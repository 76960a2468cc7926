// tests/engine/ComponentLookupTests.cpp
// Finding components by type: the transform for the types it is, never for the others, in order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"

namespace {

struct Part : Component {};
struct SpecialPart : Part {};
struct Other : Component {};

struct ComponentLookup : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
};

TEST_F(ComponentLookup, TheTransformIsFoundAsEveryTypeItIsAndAsNoOther) {
    GameObject* plain = scene.CreateObject("plain");
    GameObject* rect = scene.CreateObject<RectTransform>("rect");
    for (GameObject* o : {plain, rect}) {
        EXPECT_EQ(o->GetComponent<Transform>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Component>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Object>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Part>(), nullptr) << o->name;
    }
    EXPECT_EQ(rect->GetComponent<RectTransform>(), &rect->GetTransform());
    EXPECT_EQ(plain->GetComponent<RectTransform>(), nullptr);
}

TEST_F(ComponentLookup, OtherTypesAreFoundInTheOrderTheyWereAddedFromSelfOrParents) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
    Other* other = child->AddComponent<Other>();
    SpecialPart* special = child->AddComponent<SpecialPart>();
    Part* part = child->AddComponent<Part>();
    Part* parentPart = parent->AddComponent<Part>();

    EXPECT_EQ(child->GetComponent<Other>(), other);
    EXPECT_EQ(child->GetComponent<Part>(), special);  // the derived one was added first
    std::vector<Part*> parts;
    child->GetComponents<Part>(parts);
    EXPECT_EQ(parts, (std::vector<Part*>{special, part}));
    std::vector<Component*> all;
    child->GetComponents<Component>(all);
    EXPECT_EQ(all, (std::vector<Component*>{&child->GetTransform(), other, special, part}));

    EXPECT_EQ(child->GetComponentInParent<Part>(), special);
    EXPECT_EQ(child->GetComponentInParent<Transform>(), &child->GetTransform());
    EXPECT_EQ(parent->GetComponentInParent<Part>(), parentPart);
    GameObject* bare = scene.CreateObject("bare", &child->GetTransform());
    EXPECT_EQ(bare->GetComponentInParent<SpecialPart>(), special);
    EXPECT_EQ(bare->GetComponentInParent<Other>(), other);
}

}  // namespace
