// Multicast events: subscription order, snapshots, removal by identity, one per game context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Event.h"

namespace {

// Writes its name and the value into a shared list, so the order of the calls can be read from the
// entries: "a1" before "b1".
struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
};

TEST(Events, HandlersRunInSubscriptionOrderAndAreRemovedByIdentity) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Event<int> e;
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Invoke(1);
    // Object and method together are the identity: b subscribed the same method and stays.
    e.Remove(&a, &Listener::On);
    e.Remove(&a, &Listener::On);  // absent: harmless
    e.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Events, RaisingWorksOnASnapshotOfTheSubscribers) {
    std::vector<std::string> out;
    Event<int> e;
    Listener late{&out, "late"};
    // A lambda has no object and method to be known by, so a key made of an address and a number
    // names it. The two keys share the address and differ in the number.
    const EventKey first = EventKey::Tagged(&out, 1), second = EventKey::Tagged(&out, 2);
    // Changes the subscriber list while the event is being raised. The running raise must keep to
    // the list it started with, so second still runs and late does not.
    e.Add(first, [&](int v) {
        out.push_back("first" + std::to_string(v));
        e.Remove(second);             // still called this time
        e.Add(&late, &Listener::On);  // not called this time
    });
    e.Add(second, [&](int v) { out.push_back("second" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"first1", "second1"}));
}

TEST(Events, StaticEventsBelongToTheCurrentContext) {
    // One object serves both contexts, but its subscribers are kept per context, and the current
    // ContextScope decides which list is used.
    static StaticEvent<int> shared;
    Context a{ContextOptions::Quiet()}, b{ContextOptions::Quiet()};
    int calls = 0;
    {
        ContextScope s(a);
        shared.Add(EventKey::Tagged(&calls, 0), [&](int) { ++calls; });
    }
    {
        ContextScope s(b);
        // The handler added under a must not show here, and the raise below must not reach it.
        EXPECT_FALSE(shared.HasSubscribers());
        shared.Invoke(1);
    }
    {
        ContextScope s(a);
        shared.Invoke(1);
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
