// The generic state machine: class-keyed transitions, any-transitions, triggers, order of tries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "foundation/StateMachine.h"

namespace {

// Exercises the state machine with states that write their calls into a shared journal, so the
// order of ticks, entries and exits can be compared as text. A test registers transitions or
// triggers, sets a first state and ticks; each tick tries the conditions and may change the state.
// Transitions are looked up by the class of the state, not by the object, which several of the
// expectations rest on.
struct Journal {
    std::vector<std::string> lines;
};

// The journal is held by reference, so it has to be declared before the states that write to it.
struct Named : IState {
    Named(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    Journal& journal;
    std::string name;
    void Tick() override { journal.lines.push_back(name + ".tick"); }
    void OnEnter() override { journal.lines.push_back(name + ".enter"); }
    void OnExit() override { journal.lines.push_back(name + ".exit"); }
};
// A and B behave alike and differ only in type: two A objects share one transition list, while B
// objects use another.
struct A : Named {
    using Named::Named;
};
struct B : Named {
    using Named::Named;
};

TEST(StateMachine, TransitionsAreKeyedByTheStateClassSoASameClassTargetIsReselectedQuietly) {
    Journal j;
    A a1(j, "a1"), a2(j, "a2");
    StateMachine m;
    m.SetState(&a1);
    m.AddTransition(&a1, &a2, [] { return true; });
    m.Tick();  // a1's class had no list when a1 was entered: nothing yet
    // Entering a2 picks up the list that was added for a1, as both are of class A. Its condition
    // is true on each tick but leads to a2, the state already current, so only the ticks are
    // recorded.
    m.SetState(&a2);
    j.lines.clear();
    m.Tick();
    m.Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a2.tick", "a2.tick"})) << "no exit and no entry for the current state";
}

TEST(StateMachine, AnyTransitionsAreTriedFirstAndTheEarlierOfTwoTrueConditionsWins) {
    Journal j;
    A a(j, "a");
    B b1(j, "b1"), b2(j, "b2");
    StateMachine m;
    int currentListChecks = 0;
    m.AddTransition(&a, &b1, [] { return true; });
    m.AddTransition(&a, &b2, [] { return true; });
    // The transitions come before this call because the list of the state's class is picked up on
    // entry. Both conditions are true, and b1 was added first.
    m.SetState(&a);
    m.Tick();
    EXPECT_EQ(m._currentState, &b1);

    bool any = true;
    m.AddAnyTransition(&a, [&] { return any; });
    m.AddTransition(&b1, &b2, [&] {
        ++currentListChecks;
        return true;
    });
    m.Tick();
    EXPECT_EQ(m._currentState, &a);
    EXPECT_EQ(currentListChecks, 0) << "a taken any-transition skips the current list";
}

TEST(StateMachine, ATriggerIsSeenByTheNextTickAndClearedAtItsEndWhetherTakenOrNot) {
    Journal j;
    A a(j, "a");
    B b(j, "b");
    StateMachine m;
    Trigger go;
    Event<> tap;
    // The trigger listens to the event, which is declared first and so outlives it.
    Trigger fromEvent(tap);
    m.AddTrigger(&b, &a, go);  // only from b: a is current, so it is not taken
    m.AddTrigger(&a, &b, fromEvent);
    m.SetState(&a);
    go.SetTrigger();
    // No transition from a uses go, yet the tick still clears it, so an unused trigger cannot fire
    // later when b becomes current.
    m.Tick();
    EXPECT_FALSE(go.isTriggered);
    EXPECT_EQ(m._currentState, &a);
    // Invoking the event only raises the flag; the state changes in the next tick.
    tap.Invoke();
    EXPECT_TRUE(fromEvent.isTriggered);
    m.Tick();
    EXPECT_EQ(m._currentState, &b);
    EXPECT_FALSE(fromEvent.isTriggered);
}

TEST(StateMachine, DebugLinesNameTheObjectAndTheStateClass) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope(ctx);
    CaptureSink sink;
    ctx.log.AddSink(&sink);
    Journal j;
    A a(j, "a");
    B b(j, "b");
    StateMachine m;
    m.isDebug = true;
    GameObject* owner = ctx.scene().CreateObject("Blade");
    m.SetDebugObject(owner);
    m.SetState(&a);
    m.SetState(&b);
    // The log was given a pointer to a local sink, so it is taken out before the sink goes out of
    // scope.
    ctx.log.RemoveSink(&sink);
    // Entering a gives one line, and the change to b gives two, the exit of a before the entry of
    // b; index 1 is therefore the exit.
    ASSERT_EQ(sink.Lines().size(), 3u);
    EXPECT_EQ(sink.Lines()[1].text.rfind("Blade ", 0), 0u);
    EXPECT_NE(sink.Lines()[1].text.find("A OnExit"), std::string::npos);
}

}  // namespace
