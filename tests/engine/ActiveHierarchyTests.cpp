// Active in the hierarchy: after every kind of change to active flags and parents, each object
// answers what the chain of flags above it says, and hooks see the new state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

// The answer by definition: not a template, and this object and every one above active themselves.
bool ByWalking(const GameObject& o) {
    // Only the object's own template mark is asked, and it wins over the flags: a template whose
    // flags are all on still answers false.
    if (o.IsTemplate()) return false;
    // The walk starts at the object's own transform, so its own flag counts too, and it ends when
    // Parent() gives null above a root.
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (!t->Owner().ActiveSelf()) return false;
    return true;
}

// Keeps the answer ActiveInHierarchy gives at the moment OnEnabled runs. If the state were brought
// up to date only after the hooks, the flag would stay false although the object ends up active.
struct SeesItsOwnState : Component {
    bool activeWhenEnabled = false;
    void OnEnabled() override { activeWhenEnabled = Owner().ActiveInHierarchy(); }
};

struct ActiveHierarchy : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    // Each entry is read again after every step, so an object destroyed by a step would have to
    // leave this list first.
    std::vector<GameObject*> all;

    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        GameObject* o = ctx.scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        all.push_back(o);
        return o;
    }
    // Adds a whole tree, parent before children. Instantiate copies the children as well, and they
    // have to be checked like the objects from Make.
    void Track(GameObject* o) {
        all.push_back(o);
        for (Transform* child : o->GetTransform().Children()) Track(&child->Owner());
    }
    // Checks all the tracked objects and not just the changed ones, so a change that wrongly
    // reaches another branch is noticed too.
    void ExpectConsistent(const std::string& step) {
        for (GameObject* o : all) EXPECT_EQ(o->ActiveInHierarchy(), ByWalking(*o)) << step << ": " << o->name;
    }
};

TEST_F(ActiveHierarchy, EveryChangeOfFlagsAndParentsIsSeenAllTheWayDown) {
    GameObject* a = Make("a");
    GameObject* b = Make("b", a);
    GameObject* c = Make("c", b);
    GameObject* d = Make("d");
    GameObject* e = Make("e", d);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other: each starts from the flags and parents the previous one left,
    // so moving or removing one changes what the later ones test. For example, b is still off when
    // it moves under e, and only the next step makes b and c active there.
    const std::vector<Step> steps = {
        {"top switched off", [&] { a->SetActive(false); }},
        {"middle switched off under an inactive top", [&] { b->SetActive(false); }},
        {"top back on, middle still off", [&] { a->SetActive(true); }},
        {"inactive branch moved under an active root", [&] { b->GetTransform().SetParent(&e->GetTransform()); }},
        {"middle back on", [&] { b->SetActive(true); }},
        {"root above the moved branch switched off", [&] { d->SetActive(false); }},
        {"branch made a root", [&] { b->GetTransform().SetParent(nullptr); }},
        {"leaf moved under the inactive root", [&] { c->GetTransform().SetParent(&d->GetTransform(), false); }},
        {"copy of an inactive tree",
         [&] {
             // By now d holds e and c, while b is a root. With d on and e off, the copy under the
             // active a has one active and one inactive child.
             d->SetActive(true);
             e->SetActive(false);
             Track(ctx.scene().Instantiate(*d, &a->GetTransform()));
         }},
        {"copy of an inactive object as a root", [&] { Track(ctx.scene().Instantiate(*e)); }},
        {"copy placed under an inactive parent",
         [&] {
             // b is an active root here, so its copy may not take over the source's answer: its
             // own flag is on, but the new parent makes it inactive.
             a->SetActive(false);
             Track(ctx.scene().Instantiate(*b, &a->GetTransform()));
         }},
    };
    for (const Step& s : steps) {
        s.change();
        ExpectConsistent(s.name);
    }
}

TEST_F(ActiveHierarchy, HooksRunningFromAnActivationSeeTheObjectActive) {
    GameObject* top = Make("top");
    GameObject* child = Make("child", top);
    top->SetActive(false);
    // The child's own flag is on, but top is off, so the hook has not seen an active object yet.
    auto* hook = child->AddComponent<SeesItsOwnState>();
    EXPECT_FALSE(hook->activeWhenEnabled);
    top->SetActive(true);
    EXPECT_TRUE(hook->activeWhenEnabled);
    GameObject* other = Make("other");
    other->SetActive(false);
    // The move alone has to change the answer: no flag of the child is touched, yet it goes from
    // active to inactive.
    child->GetTransform().SetParent(&other->GetTransform());
    EXPECT_FALSE(child->ActiveInHierarchy());
    other->SetActive(true);
    EXPECT_TRUE(hook->activeWhenEnabled);
}

}  // namespace
