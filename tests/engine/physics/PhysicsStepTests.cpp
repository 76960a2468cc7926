// The trigger step against the plain rule it implements: every pair tested, in order, every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

struct Heard : Component {
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider& other) override { journal->push_back(Owner().name + " hit " + other.Owner().name); }
};

// A crowd of spheres and boxes, triggers and not, some under parents that move, turn and scale,
// wandering through each other while they are switched off and on and change kind.
struct Crowd {
    std::vector<std::string> journal;
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    Random random{7};
    std::vector<Transform*> parents;
    std::vector<Collider*> colliders;
    // The registration order the step goes by: a collider switched on again joins at the end.
    std::vector<Collider*> registered;
    std::set<std::pair<Collider*, Collider*>> touching;  // the previous step's overlapping pairs

    Crowd(int count, bool nested) {
        for (int i = 0; i < 3 && nested; ++i) {
            Transform* p = &scene.CreateObject("parent" + std::to_string(i))->GetTransform();
            p->SetLocalPosition({random.Range(-2.f, 2.f), 0, random.Range(-2.f, 2.f)});
            parents.push_back(p);
        }
        for (int i = 0; i < count; ++i) {
            Transform* parent = nested && i % 3 != 0 ? parents[static_cast<std::size_t>(i % 3)] : nullptr;
            GameObject* o = scene.CreateObject("c" + std::to_string(i), parent);
            Collider* c = o->AddComponent<Collider>();
            if (i % 2 == 0) c->SetSphere(random.Range(0.2f, 1.2f));
            else c->SetBox({random.Range(0.3f, 2.f), random.Range(0.3f, 2.f), random.Range(0.3f, 2.f)});
            c->center = {random.Range(-0.3f, 0.3f), 0, random.Range(-0.3f, 0.3f)};
            c->isTrigger = i % 3 == 0 || i == 4;
            o->AddComponent<Heard>()->journal = &journal;
            colliders.push_back(c);
            registered.push_back(c);
            if (i == 5) {
                // A second volume on one object, never tested against the first.
                Collider* second = o->AddComponent<Collider>();
                second->SetSphere(0.5f);
                registered.push_back(second);
            }
        }
    }

    void Wander() {
        for (Collider* c : colliders) {
            Transform& t = c->GetTransform();
            t.SetLocalPosition(t.LocalPosition() + Vec3{random.Range(-0.6f, 0.6f), random.Range(-0.2f, 0.2f), random.Range(-0.6f, 0.6f)});
            if (t.LocalPosition().SqrMagnitude() > 25) t.SetLocalPosition({});
        }
        for (Transform* p : parents) {
            if (random.Value() < 0.3f) p->SetLocalRotation(Quat::Euler(0, random.Range(0.f, 360.f), 0));
            if (random.Value() < 0.2f) p->SetLocalScale(random.Value() < 0.5f ? Vec3{1, 1, 1} : Vec3{1.5f, 1, 0.75f});
            if (random.Value() < 0.2f) p->SetLocalRotation(Quat::identity());
        }
        Collider* c = colliders[static_cast<std::size_t>(random.Range(0, static_cast<int>(colliders.size())))];
        const float roll = random.Value();
        if (roll < 0.4f) {
            const bool on = !c->Enabled();
            c->SetEnabled(on);
            std::erase(registered, c);
            if (on) registered.push_back(c);
        } else if (roll < 0.55f && c->Enabled()) {
            // Off and on again between two steps: it joins at the end, and its pairs carry on.
            c->SetEnabled(false);
            c->SetEnabled(true);
            std::erase(registered, c);
            registered.push_back(c);
        } else if (roll < 0.65f) {
            c->isTrigger = !c->isTrigger;
        }
    }

    // What the step must report: in registration order, each trigger against every later-registered
    // trigger and every other collider not on its object; an overlap new since the last step is an entry.
    std::vector<std::string> Expected() {
        std::vector<std::string> out;
        std::set<std::pair<Collider*, Collider*>> now;
        for (std::size_t ti = 0; ti < registered.size(); ++ti) {
            Collider* t = registered[ti];
            if (!t->isTrigger) continue;
            for (std::size_t oi = 0; oi < registered.size(); ++oi) {
                Collider* o = registered[oi];
                if (oi == ti || (o->isTrigger && oi < ti) || &o->Owner() == &t->Owner() || !t->Overlaps(*o)) continue;
                const auto key = std::minmax(t, o);
                now.insert(key);
                if (touching.count(key)) continue;
                out.push_back(t->Owner().name + " hit " + o->Owner().name);
                out.push_back(o->Owner().name + " hit " + t->Owner().name);
            }
        }
        touching = now;
        return out;
    }

    std::vector<std::string> Step() {
        journal.clear();
        ctx.Tick(0.02);
        return journal;
    }
};

TEST(TriggerStep, ReportsTheSameEntriesInTheSameOrderAsTestingEveryPairInTurn) {
    struct Case {
        const char* what;
        int count;
        bool nested;
    };
    const Case cases[] = {{"a few at the top", 6, false}, {"a crowd at the top", 40, false}, {"a crowd under moving parents", 40, true}};
    for (const Case& c : cases) {
        Crowd crowd(c.count, c.nested);
        int entries = 0;
        for (int step = 0; step < 200; ++step) {
            const std::vector<std::string> expected = crowd.Expected();
            ASSERT_EQ(crowd.Step(), expected) << c.what << ", step " << step;
            ASSERT_EQ(Physics::Current().OverlapCount(), static_cast<int>(crowd.touching.size())) << c.what << ", step " << step;
            entries += static_cast<int>(expected.size());
            crowd.Wander();
        }
        EXPECT_GT(entries, 20) << c.what << ": the crowd should meet often enough to test something";
    }
}

}  // namespace
