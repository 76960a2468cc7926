// tests/engine/ComponentLookupTests.cpp
// Finding components by type: the transform for the types it is, never for the others, in order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"

namespace {

// The base of the pair used for inheritance: a search for Part must accept a SpecialPart as well,
// while a search for SpecialPart must pass over a mere Part.
struct Part : Component {};
struct SpecialPart : Part {};
struct Other : Component {};
// Each N makes a separate type unrelated to Part, which gives the searches many kinds of component
// to pass over.
template <int N>
struct Filler : Component {};

struct ComponentLookup : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
};

TEST_F(ComponentLookup, TheTransformIsFoundAsEveryTypeItIsAndAsNoOther) {
    GameObject* plain = scene.CreateObject("plain");
    GameObject* rect = scene.CreateObject<RectTransform>("rect");
    // The same four questions go to an object with the ordinary transform and to one created with
    // a RectTransform, since both must answer as Transform and as its bases.
    for (GameObject* o : {plain, rect}) {
        EXPECT_EQ(o->GetComponent<Transform>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Component>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Object>(), &o->GetTransform()) << o->name;
        EXPECT_EQ(o->GetComponent<Part>(), nullptr) << o->name;
    }
    EXPECT_EQ(rect->GetComponent<RectTransform>(), &rect->GetTransform());
    // The match follows the real type of the transform, so an ordinary one is not handed out as
    // the derived RectTransform.
    EXPECT_EQ(plain->GetComponent<RectTransform>(), nullptr);
}

TEST_F(ComponentLookup, OtherTypesAreFoundInTheOrderTheyWereAddedFromSelfOrParents) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
    // The order of these three calls is what the expectations below rest on: other, then special,
    // then part.
    Other* other = child->AddComponent<Other>();
    SpecialPart* special = child->AddComponent<SpecialPart>();
    Part* part = child->AddComponent<Part>();
    // Lies one level up, so it shows whether a search that includes the parents stops at the
    // nearest match.
    Part* parentPart = parent->AddComponent<Part>();

    EXPECT_EQ(child->GetComponent<Other>(), other);
    EXPECT_EQ(child->GetComponent<Part>(), special);  // the derived one was added first
    std::vector<Part*> parts;
    child->GetComponents<Part>(parts);
    EXPECT_EQ(parts, (std::vector<Part*>{special, part}));
    std::vector<Component*> all;
    child->GetComponents<Component>(all);
    // The transform comes before the added components, although it was never added through
    // AddComponent.
    EXPECT_EQ(all, (std::vector<Component*>{&child->GetTransform(), other, special, part}));

    // The child has matches of its own, so the search ends there and does not reach parentPart.
    EXPECT_EQ(child->GetComponentInParent<Part>(), special);
    EXPECT_EQ(child->GetComponentInParent<Transform>(), &child->GetTransform());
    EXPECT_EQ(parent->GetComponentInParent<Part>(), parentPart);
    // Has nothing but its transform, so the two answers below must come from the child one level
    // up.
    GameObject* bare = scene.CreateObject("bare", &child->GetTransform());
    EXPECT_EQ(bare->GetComponentInParent<SpecialPart>(), special);
    EXPECT_EQ(bare->GetComponentInParent<Other>(), other);
}

TEST_F(ComponentLookup, SearchesGiveTheSameAnswersWhateverMixOfTypesTheyMetBefore) {
    // Many more kinds of non-matching component than a search remembers, met in changing orders,
    // between objects whose matching component is of a kind seen before and of a kind never seen.
    GameObject* crowded = scene.CreateObject("crowded");
    crowded->AddComponent<Filler<0>>();
    crowded->AddComponent<Filler<1>>();
    crowded->AddComponent<Filler<2>>();
    crowded->AddComponent<Filler<3>>();
    crowded->AddComponent<Filler<4>>();
    crowded->AddComponent<Filler<5>>();
    // Comes after six fillers, so a search for Part has to pass six other kinds before it reaches
    // this one.
    SpecialPart* crowdedPart = crowded->AddComponent<SpecialPart>();
    GameObject* reversed = scene.CreateObject("reversed");
    // Shares some fillers with the crowded object but in another order, and its match is a Part
    // itself, not the derived kind.
    reversed->AddComponent<Filler<5>>();
    reversed->AddComponent<Other>();
    reversed->AddComponent<Filler<3>>();
    Part* reversedPart = reversed->AddComponent<Part>();
    reversed->AddComponent<Filler<1>>();
    // Holds no Part at all, so a search that remembers earlier matches must still answer null
    // here.
    GameObject* empty = scene.CreateObject("empty");
    empty->AddComponent<Filler<2>>();
    empty->AddComponent<Other>();

    // In the first round the searches meet these kinds for the first time, and in the later ones
    // they have met them before. The answers must not differ between rounds.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(crowded->GetComponent<Part>(), crowdedPart) << round;
        EXPECT_EQ(empty->GetComponent<Part>(), nullptr) << round;
        EXPECT_EQ(reversed->GetComponent<Part>(), reversedPart) << round;
        EXPECT_EQ(crowded->GetComponent<SpecialPart>(), crowdedPart) << round;
        // The same component has just been found as a Part. What is learned about a kind holds for
        // one wanted type only and must not leak into the search for another.
        EXPECT_EQ(reversed->GetComponent<SpecialPart>(), nullptr) << round;
        EXPECT_NE(reversed->GetComponent<Other>(), nullptr) << round;
        EXPECT_EQ(crowded->GetComponent<Other>(), nullptr) << round;
        EXPECT_NE(crowded->GetComponent<Filler<4>>(), nullptr) << round;
    }
    // A kind first met as a non-match elsewhere is still found where it is the one asked for.
    GameObject* late = scene.CreateObject("late");
    // Filler<0> was passed over in the searches for Part on the crowded object.
    Filler<0>* filler = late->AddComponent<Filler<0>>();
    EXPECT_EQ(late->GetComponent<Filler<0>>(), filler);
    std::vector<Component*> all;
    crowded->GetComponents<Component>(all);
    // Eight is the transform, the six fillers and the one SpecialPart.
    EXPECT_EQ(all.size(), 8u);
}

}  // namespace
