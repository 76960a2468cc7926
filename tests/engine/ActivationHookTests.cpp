// tests/engine/ActivationHookTests.cpp
// Activation and deactivation call exactly the enable hooks a component type defines, however it
// inherits them, and stop the routines a component hosts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace {

struct Counts {
    int enabled = 0;
    int disabled = 0;
    bool operator==(const Counts&) const = default;
};

struct Silent : Component {};
struct HearsEnable : Component {
    Counts* counts = nullptr;
    void OnEnabled() override {
        if (counts) ++counts->enabled;
    }
};
struct HearsDisable : Component {
    Counts* counts = nullptr;
    void OnDisabled() override {
        if (counts) ++counts->disabled;
    }
};
struct HearsBoth : Component {
    Counts* counts = nullptr;
    void OnEnabled() override {
        if (counts) ++counts->enabled;
    }
    void OnDisabled() override {
        if (counts) ++counts->disabled;
    }
};
// The hooks come from a base class; the added type itself declares none.
struct InheritsBoth : HearsBoth {};

struct ActivationHooks : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
};

template <class T>
Counts* Attach(GameObject* o, Counts& counts) {
    o->AddComponent<T>()->counts = &counts;
    return &counts;
}

TEST_F(ActivationHooks, EachKindHearsExactlyTheHooksItDefinesThroughItsOwnAndItsParentsFlags) {
    struct Case {
        const char* kind;
        std::function<void(GameObject*, Counts&)> add;
        Counts afterEveryStep;  // per step of the sequence below, how much each count moves
    };
    const Case cases[] = {
        {"enable only", [](GameObject* o, Counts& c) { Attach<HearsEnable>(o, c); }, {1, 0}},
        {"disable only", [](GameObject* o, Counts& c) { Attach<HearsDisable>(o, c); }, {0, 1}},
        {"both", [](GameObject* o, Counts& c) { Attach<HearsBoth>(o, c); }, {1, 1}},
        {"both, inherited", [](GameObject* o, Counts& c) { Attach<InheritsBoth>(o, c); }, {1, 1}},
    };
    for (const Case& c : cases) {
        // Its own object each time, which then leaves: the counts live only for this case.
        GameObject* o = scene.CreateObject(c.kind, &child->GetTransform());
        o->AddComponent<Silent>();
        Counts counts;
        c.add(o, counts);
        o->AddComponent<Silent>();
        const Counts start = counts;
        // Off and on through the object itself, through its parent, and through its grandparent.
        for (GameObject* flag : {o, child, parent}) {
            flag->SetActive(false);
            flag->SetActive(false);  // no change, no hook
            flag->SetActive(true);
        }
        EXPECT_EQ(counts.enabled - start.enabled, 3 * c.afterEveryStep.enabled) << c.kind;
        EXPECT_EQ(counts.disabled - start.disabled, 3 * c.afterEveryStep.disabled) << c.kind;
        scene.DestroyImmediate(o);
    }
}

TEST_F(ActivationHooks, AComponentThatHearsOnlyDisablingHearsItAfterEveryKindOfActivation) {
    Counts counts;
    auto* listener = child->AddComponent<HearsDisable>();
    listener->counts = &counts;
    parent->SetActive(false);
    parent->SetActive(true);
    listener->SetEnabled(false);  // its own flag, after a reactivation that called nothing
    EXPECT_EQ(counts.disabled, 2);
    listener->SetEnabled(true);
    child->SetActive(false);
    EXPECT_EQ(counts.disabled, 3);
}

TEST_F(ActivationHooks, ADisabledComponentHearsNothingWhileItsObjectTurnsOffAndOn) {
    Counts counts;
    auto* listener = child->AddComponent<HearsBoth>();
    listener->counts = &counts;
    listener->SetEnabled(false);
    const Counts before = counts;
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_EQ(counts, before);
    listener->SetEnabled(true);
    EXPECT_EQ(counts.enabled, before.enabled + 1);
}

struct Waiter : Component {
    int steps = 0;
    Routine Forever() {
        while (true) {
            ++steps;
            co_await NextFrame();
        }
    }
};

TEST_F(ActivationHooks, RoutinesOfAComponentWithoutHooksStopTheMomentItsObjectTurnsOff) {
    auto* waiter = child->AddComponent<Waiter>();
    auto* idle = child->AddComponent<Waiter>();  // hosts nothing: nothing to stop
    const RoutineHandle h = waiter->StartRoutine(waiter->Forever());
    ctx.Tick(0.1);
    ASSERT_TRUE(ctx.routines().IsRunning(h));
    parent->SetActive(false);
    EXPECT_FALSE(ctx.routines().IsRunning(h));
    parent->SetActive(true);
    ctx.Tick(0.1);
    EXPECT_EQ(waiter->steps, 2);
    EXPECT_EQ(idle->steps, 0);
}

// Writes every hook it hears, with its name, to one shared log; one of them turns a sibling on from
// inside its own OnEnabled, so that a walk runs inside a walk.
struct Logs : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    GameObject* wakes = nullptr;
    void OnEnabled() override {
        log->push_back(tag + " on");
        if (wakes) wakes->SetActive(true);
    }
    void OnDisabled() override {
        log->push_back(tag + " off");
        if (wakes) wakes->SetActive(false);
    }
};

// What the coins' pool relies on when it hands a piece straight back out: a restart in place tells
// every component the very hooks, in the very order, that turning the object off and on would, and
// leaves the scene's own state as that would.
TEST_F(ActivationHooks, ARestartInPlaceDeliversWhatTurningOffAndOnWould) {
    struct Tree {
        std::vector<std::string> log;
        GameObject* root = nullptr;
        Logs* disabled = nullptr;
        RoutineHandle routine;
    };
    const auto build = [&](Tree& t, const std::string& name) {
        t.root = scene.CreateObject(name, &parent->GetTransform());
        t.root->SetActive(false);  // hooks only once every listener knows its log
        GameObject* a = scene.CreateObject("a", &t.root->GetTransform());
        GameObject* b = scene.CreateObject("b", &t.root->GetTransform());
        GameObject* off = scene.CreateObject("off", &t.root->GetTransform());
        GameObject* woken = scene.CreateObject("woken", &parent->GetTransform());
        woken->SetActive(false);
        const auto add = [&](GameObject* o, const std::string& tag, GameObject* wakes = nullptr) {
            Logs* l = o->AddComponent<Logs>();
            l->log = &t.log;
            l->tag = tag;
            l->wakes = wakes;
            return l;
        };
        add(t.root, "root");
        add(a, "a1", woken);
        add(a, "a2");
        add(b, "b");
        add(off, "off");
        off->SetActive(false);
        add(woken, "woken");
        t.disabled = add(b, "b disabled");
        t.disabled->SetEnabled(false);
        auto* waiter = b->AddComponent<Waiter>();
        t.root->SetActive(true);
        t.routine = waiter->StartRoutine(waiter->Forever());
        t.log.clear();
    };
    Tree toggled, restarted;
    build(toggled, "toggled");
    build(restarted, "restarted");

    toggled.root->SetActive(false);
    toggled.root->SetActive(true);
    scene.RestartInPlace(*restarted.root);

    EXPECT_EQ(restarted.log, toggled.log);
    EXPECT_EQ(
        restarted.log,
        (std::vector<std::string>{"root off", "a1 off", "woken off", "a2 off", "b off", "root on", "a1 on", "woken on", "a2 on", "b on"}));
    EXPECT_FALSE(ctx.routines().IsRunning(restarted.routine)) << "routines stop as they would";
    EXPECT_FALSE(ctx.routines().IsRunning(toggled.routine));
    // Enabling the disabled one afterwards hears exactly one OnEnabled in both: the bookkeeping agrees.
    toggled.disabled->SetEnabled(true);
    restarted.disabled->SetEnabled(true);
    EXPECT_EQ(restarted.log, toggled.log);

    // An inactive object is left alone.
    restarted.root->SetActive(false);
    const auto before = restarted.log;
    scene.RestartInPlace(*restarted.root);
    EXPECT_EQ(restarted.log, before);
    scene.DestroyImmediate(parent);  // while the logs its hooks write to still exist
}

}  // namespace
