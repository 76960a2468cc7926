// Trigger contacts: entries reported once, on both objects, and never for inactive or destroyed colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

// Notes "<this object> hit <other object>" for every trigger entry it hears about.
struct ContactLog : Component {
    // The log does not own the journal, and the handler uses this pointer without a null check, so
    // it has to be set before the first step that can report an entry.
    std::vector<std::string>* journal = nullptr;
    // The listener's name comes first and the collider it was handed second, so one contact heard
    // on both sides leaves two different lines.
    void OnTriggerEnter(Collider& other) override { journal->push_back(Owner().name + " hit " + other.Owner().name); }
};

// Member order matters here: scope and scene both need ctx, and journal is declared before ctx so
// that it is destroyed after it. The pointers held by the contact logs therefore stay valid while
// the context is torn down.
struct PhysicsFixture : ::testing::Test {
    std::vector<std::string> journal;
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // Builds an object with one sphere collider and one ContactLog wired to the shared journal.
    // With the default radius of 0.5 two such spheres meet at a centre distance of 1, which is the
    // limit the positions in the tests are chosen around.
    Collider* Make(const char* name, Vec3 at, bool trigger, float radius = 0.5f) {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* c = o->AddComponent<Collider>();
        c->SetSphere(radius);
        c->isTrigger = trigger;
        o->AddComponent<ContactLog>()->journal = &journal;
        return c;
    }
    static void MoveTo(Collider* c, Vec3 at) { c->GetTransform().SetPosition(at); }
    // Contacts are worked out during the tick, so a move or an activation shows in the journal
    // only after a step.
    void Step() { ctx.Tick(0.02); }
    // Swapping hands the lines over and leaves the journal empty, so each call returns just what
    // was reported since the previous one.
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Triggers = PhysicsFixture;
using Strings = std::vector<std::string>;

TEST_F(Triggers, AnEntryIsReportedOnceToBothObjectsWhileThePairStaysInside) {
    Make("hole", {0, 0, 0}, true);
    // The distance of 5 is well above the summed radii of 1, so the first step sees the pair
    // apart.
    Collider* coin = Make("coin", {5, 0, 0}, false);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // A centre distance of 0.5 is below the summed radii of 1, so the next step finds the pair
    // overlapping.
    MoveTo(coin, {0.5f, 0, 0});
    Step();
    // The order is compared too: the hole, made first, is told before the coin.
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit coin", "coin hit hole"}));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(TakeJournal().empty());
    // The pair is still tracked after the quiet steps, and it counts as one although two objects
    // were told.
    EXPECT_EQ(Physics::Current().OverlapCount(), 1);
}

TEST_F(Triggers, LeavingAndComingBackIsANewEntry) {
    Make("hole", {0, 0, 0}, true);
    // The coin starts inside the hole, so the very first step already counts as an entry.
    Collider* coin = Make("coin", {0, 0, 0}, false);
    Step();
    // At distance 3 the pair is apart, and the step that follows is what ends it. Without that
    // step physics would see the coin inside on two steps in a row and report no second entry.
    MoveTo(coin, {3, 0, 0});
    Step();
    MoveTo(coin, {0, 0.2f, 0});
    Step();
    // The journal was not drained in between, so both entries appear here in one list.
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit coin", "coin hit hole", "hole hit coin", "coin hit hole"}));
}

TEST_F(Triggers, InactiveOrDisabledCollidersTakeNoPartAndLeaveTheirPairs) {
    Make("hole", {0, 0, 0}, true);
    Collider* hidden = Make("hidden", {0, 0, 0}, false);
    // Two ways of being left out are covered: this object is inactive as a whole, while "off"
    // stays active with just its collider disabled. The log on "off" is still enabled, so its
    // silence comes from the collider.
    hidden->Owner().SetActive(false);
    Collider* off = Make("off", {0, 0, 0}, false);
    off->SetEnabled(false);
    Step();
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    // Only this object returns; "off" sits at the same spot with its collider still disabled and
    // must stay out of the journal.
    hidden->Owner().SetActive(true);
    Step();
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit hidden", "hidden hit hole"}));
    // The step taken while inactive lets the pair be dropped, which makes the later activation a
    // fresh entry instead of a continued overlap.
    hidden->Owner().SetActive(false);
    Step();
    hidden->Owner().SetActive(true);
    Step();
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit hidden", "hidden hit hole"})) << "it left while inactive";
}

TEST_F(Triggers, ADestroyedColliderReportsNothing) {
    Make("hole", {0, 0, 0}, true);
    Collider* coin = Make("coin", {5, 0, 0}, false);
    Step();
    // The coin is moved onto the hole and destroyed before any step runs, so the pending
    // destruction has to win over the new overlap.
    MoveTo(coin, {0, 0, 0});
    scene.Destroy(&coin->Owner());
    Step();
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // Just the hole's collider is left registered.
    EXPECT_EQ(Physics::Current().ColliderCount(), 1);
}

TEST_F(Triggers, AColliderUnderAParentDestroyedThisFrameReportsNothing) {
    Make("hole", {0, 0, 0}, true);
    GameObject* holder = scene.CreateObject("holder");
    Collider* coin = Make("coin", {5, 0, 0}, false);
    // The coin itself is never passed to Destroy in this test; it goes because its parent does.
    coin->GetTransform().SetParent(&holder->GetTransform());
    Step();
    MoveTo(coin, {0, 0, 0});
    scene.Destroy(holder);  // waits for the end of the frame; the step in between must leave it out
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(Physics::Current().ColliderCount(), 1);
}

TEST_F(Triggers, OnlyTriggersReportAndNeverAgainstTheirOwnObject) {
    // These two coincide completely, yet neither is a trigger, so their overlap yields no report.
    Make("a", {0, 0, 0}, false);
    Make("b", {0, 0, 0}, false);
    Collider* self = Make("self", {10, 0, 0}, true);
    // The second collider has radius 1 around the same centre as the trigger, so the shapes
    // overlap, but both belong to one object. At x = 10 the two are also far from "a" and "b".
    self->Owner().AddComponent<Collider>()->SetSphere(1);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(Triggers, TwoTriggersMakeOnePairHeardByBoth) {
    Make("zone", {0, 0, 0}, true);
    Make("beam", {0.5f, 0, 0}, true);
    Step();
    // Each side is a trigger, yet there are two lines and not four: one pair, told once to each
    // object.
    EXPECT_EQ(TakeJournal(), (Strings{"zone hit beam", "beam hit zone"}));
}

TEST_F(Triggers, EveryEnabledComponentOfBothObjectsIsTold) {
    Make("hole", {0, 0, 0}, true);
    Collider* coin = Make("coin", {0, 0, 0}, false);
    // Make already added one log, so the coin ends up with two enabled logs and a muted one. That
    // gives the hole's single line followed by two from the coin.
    coin->Owner().AddComponent<ContactLog>()->journal = &journal;
    auto* muted = coin->Owner().AddComponent<ContactLog>();
    muted->journal = &journal;
    muted->SetEnabled(false);
    Step();
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit coin", "coin hit hole", "coin hit hole"}));
}

// Deactivates whatever entered it; the other side must then not hear about the entry.
struct Swallow : Component {
    // The deactivation takes effect at once, in the middle of the reporting, so whether the other
    // object is still active has to be checked just before it is told.
    void OnTriggerEnter(Collider& other) override { other.Owner().SetActive(false); }
};

TEST_F(Triggers, ASideDeactivatedByAnEarlierHandlerIsNotToldAnymore) {
    Collider* hole = Make("hole", {0, 0, 0}, true);
    hole->Owner().AddComponent<Swallow>();
    Collider* coin = Make("coin", {0, 0, 0}, false);
    Step();
    // The hole is told first and its Swallow switches the coin off, so the coin's turn is skipped
    // even though the pair was found while both were active.
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit coin"}));
    EXPECT_FALSE(coin->Owner().ActiveSelf());
}

// Destroys whatever entered it, as a hole does with a coin.
struct Eat : Component {
    // Unlike a deactivation, this leaves the object in place until the end of the frame, so its
    // own handlers can still run.
    void OnTriggerEnter(Collider& other) override { other.Owner().GetScene().Destroy(&other.Owner()); }
};

TEST_F(Triggers, ADestroyFromAHandlerIsDeferredSoBothSidesStillHearTheEntry) {
    Collider* hole = Make("hole", {0, 0, 0}, true);
    hole->Owner().AddComponent<Eat>();
    Make("coin", {0, 0, 0}, false);
    Step();
    EXPECT_EQ(TakeJournal(), (Strings{"hole hit coin", "coin hit hole"}));
    // The destruction is carried out before the tick returns, so one step is enough for the coin's
    // collider to be gone.
    EXPECT_EQ(Physics::Current().ColliderCount(), 1);
}

TEST(ColliderBounds, ShapesOverlapInWorldSpaceWithTheLossyScaleAndCentreOffset) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    // The extent fills both radius and size, and the shape decides which of them counts. Objects
    // from earlier cases stay in the scene, but Overlaps compares just the two colliders it is
    // called with, and no tick runs.
    auto make = [&](Vec3 at, Vec3 scale, ColliderShape shape, Vec3 extent, Vec3 centre) {
        GameObject* o = scene.CreateObject("c");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        auto* c = o->AddComponent<Collider>();
        c->shape = shape;
        c->radius = extent.x;
        c->size = extent;
        c->center = centre;
        return c;
    };
    const auto S = ColliderShape::Sphere;
    const auto B = ColliderShape::Box;
    const Vec3 one{1, 1, 1};
    struct Shape {
        Vec3 at;
        Vec3 scale;
        ColliderShape shape;
        Vec3 extent;  // sphere: x is the radius; box: the size
        Vec3 centre;
    };
    struct Case {
        const char* what;
        Shape a, b;
        bool overlap;
    };
    // Touching counts as overlap: distance 2 equals 1 + 1. A sphere grows by its largest scale
    // axis: scale {1, 3, 1} makes radius 3, and 3 + 1 covers 3.5. An offset centre at 3 is 1.5
    // from 4.5, within 2. Near the box corner each axis gap is 0.5, but the distance is about
    // 0.71, more than 0.6; at the face the gap is just 0.5. Boxes need overlap on all axes: 1.2 in
    // z exceeds 0.5 + 0.5. The stretched box reaches 2, and 2 + 0.5 covers 2.2.
    const Case cases[] = {
        {"spheres apart", {{0, 0, 0}, one, S, {1, 0, 0}, {}}, {{2.5f, 0, 0}, one, S, {1, 0, 0}, {}}, false},
        {"spheres touching", {{0, 0, 0}, one, S, {1, 0, 0}, {}}, {{2, 0, 0}, one, S, {1, 0, 0}, {}}, true},
        {"sphere grown by scale", {{0, 0, 0}, {1, 3, 1}, S, {1, 0, 0}, {}}, {{3.5f, 0, 0}, one, S, {1, 0, 0}, {}}, true},
        {"sphere centre offset", {{0, 0, 0}, one, S, {1, 0, 0}, {3, 0, 0}}, {{4.5f, 0, 0}, one, S, {1, 0, 0}, {}}, true},
        {"sphere near a box corner", {{0, 0, 0}, one, B, {2, 2, 2}, {}}, {{1.5f, 1.5f, 0}, one, S, {0.6f, 0, 0}, {}}, false},
        {"sphere on a box face", {{0, 0, 0}, one, B, {2, 2, 2}, {}}, {{1.5f, 0, 0}, one, S, {0.6f, 0, 0}, {}}, true},
        {"sphere inside a box", {{0, 0, 0}, one, B, {4, 4, 4}, {}}, {{0.5f, 0, 0}, one, S, {0.1f, 0, 0}, {}}, true},
        {"boxes apart on one axis", {{0, 0, 0}, one, B, {1, 1, 1}, {}}, {{0.5f, 0, 1.2f}, one, B, {1, 1, 1}, {}}, false},
        {"boxes overlapping", {{0, 0, 0}, one, B, {1, 1, 1}, {}}, {{0.9f, 0.9f, 0.9f}, one, B, {1, 1, 1}, {}}, true},
        {"box stretched by scale", {{0, 0, 0}, {4, 1, 1}, B, {1, 1, 1}, {}}, {{2.2f, 0, 0}, one, B, {1, 1, 1}, {}}, true},
    };
    for (const Case& c : cases) {
        Collider* a = make(c.a.at, c.a.scale, c.a.shape, c.a.extent, c.a.centre);
        Collider* b = make(c.b.at, c.b.scale, c.b.shape, c.b.extent, c.b.centre);
        // Both directions are asked because the mixed sphere and box cases must give the same
        // answer whichever shape is the caller.
        EXPECT_EQ(a->Overlaps(*b), c.overlap) << c.what;
        EXPECT_EQ(b->Overlaps(*a), c.overlap) << c.what << " (reversed)";
    }
}

TEST(ColliderBounds, AChildColliderUsesItsParentsPlacementAndScale) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    GameObject* parent = ctx.scene().CreateObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = ctx.scene().CreateObject("child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 0, 0});
    auto* c = child->AddComponent<Collider>();
    c->SetSphere(0.5f);
    // No tick has run, so the bounds must come straight from the transforms. The local offset 1 is
    // doubled by the parent's scale and added to 10, giving 12, and the radius becomes 0.5 * 2 =
    // 1.
    const WorldBounds b = c->ComputeWorldBounds();
    EXPECT_FLOAT_EQ(b.center.x, 12);
    EXPECT_FLOAT_EQ(b.radius, 1);
}

}  // namespace
