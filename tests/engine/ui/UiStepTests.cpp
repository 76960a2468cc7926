// tests/engine/ui/UiStepTests.cpp
// The UI frame step passes by subtrees where nothing was placed: it must lay out every rect exactly
// as a full pass would, whatever was moved, re-parented, switched or resized in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

// One small UI, changed at random. Two worlds built from the same seed see the same changes.
struct World {
    Context ctx{ContextOptions::Quiet()};
    // Bound to ctx's own scene, so ctx has to stay declared above it: members are initialised in
    // declaration order.
    Scene& scene = ctx.scene();
    std::vector<Canvas*> canvases;
    std::vector<RectTransform*> rects;
    std::vector<GameObject*> plains;
    // The fixed seed gives two worlds the same sequence of numbers as long as they make the same
    // draws in the same order. A draw made in one world and not in the other would set them apart
    // for the rest of the run.
    std::mt19937 rng{5};

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float Any(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    RectTransform* MakeRect(std::string name, Transform& parent) {
        // The draws sit in braces, which are evaluated left to right, so their order is fixed. The
        // two points are sorted per axis below: a (0.7, 0.2) and b (0.3, 0.9) become anchors from
        // (0.3, 0.2) to (0.7, 0.9), so min never exceeds max.
        const Vec2 a{Any(0, 1), Any(0, 1)}, b{Any(0, 1), Any(0, 1)};
        GameObject* o = scene.CreateObject<RectTransform>(std::move(name), &parent);
        auto* rect = static_cast<RectTransform*>(&o->GetTransform());
        rect->SetAnchors({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
        rect->SetPivot({Any(0, 1), Any(0, 1)});
        // A negative delta makes the rect smaller than the span between its anchors.
        rect->SetSizeDelta({Any(-20, 120), Any(-20, 120)});
        rect->SetAnchoredPosition({Any(-50, 50), Any(-50, 50)});
        return rect;
    }
    // One draw indexes the three lists as if laid end to end. With 39 rects, 4 plains and 2
    // canvases, k = 42 is plains[3] and k = 43 is canvases[0]. At least one list must hold
    // something, or Pick gets an empty range.
    Transform& AnyParent() {
        const std::size_t k = static_cast<std::size_t>(Pick(static_cast<int>(rects.size() + plains.size() + canvases.size())));
        if (k < rects.size()) return *rects[k];
        if (k < rects.size() + plains.size()) return plains[k - rects.size()]->GetTransform();
        return canvases[k - rects.size() - plains.size()]->GetTransform();
    }
    void Build() {
        // Two worlds are alive at once in the test, so Build, Mutate and Tick each make their own
        // context current for as long as they run.
        ContextScope scope{ctx};
        GameObject* root = scene.CreateObject<RectTransform>("Canvas");
        canvases.push_back(root->AddComponent<Canvas>());
        canvases.back()->SetPixelSize(1080, 1920);
        // The first rect can only land under the canvas, the one entry in the lists so far; later
        // ones may nest below rects made before them.
        for (int i = 0; i < 30; ++i) rects.push_back(MakeRect("r" + std::to_string(i), AnyParent()));
        for (int i = 0; i < 4; ++i) {
            // Created without a RectTransform, so the chain of rects is broken here and the
            // "under" rect hangs below a plain transform.
            plains.push_back(scene.CreateObject("plain" + std::to_string(i), &AnyParent()));
            rects.push_back(MakeRect("under" + std::to_string(i), plains.back()->GetTransform()));
        }
        // A nested canvas that can be switched off, with rects of its own below.
        GameObject* nested = scene.CreateObject<RectTransform>("nested", &rects[3]->GetTransform());
        // This becomes canvases[1], the index by which Mutate switches it on and off.
        canvases.push_back(nested->AddComponent<Canvas>());
        for (int i = 0; i < 5; ++i) rects.push_back(MakeRect("n" + std::to_string(i), nested->GetTransform()));
        ctx.Tick(0.016);
    }
    void Mutate() {
        ContextScope scope{ctx};
        RectTransform& rect = *rects[static_cast<std::size_t>(Pick(static_cast<int>(rects.size())))];
        // Calls through this reference look the setters up in Transform, whatever RectTransform
        // declares under the same names.
        Transform& plain = rect;
        switch (Pick(9)) {
            case 0: plain.SetLocalPosition({Any(-300, 300), Any(-300, 300), 0}); break;
            case 1: plain.SetPosition({Any(0, 1080), Any(0, 1920), 0}); break;
            case 2: {
                Transform& to = AnyParent();
                // Drawn before the check below, so the number of draws does not depend on whether
                // the move is allowed.
                const bool stays = Pick(2) == 0;
                // A target inside the rect's own subtree would close a loop in the hierarchy, so
                // that move is dropped.
                if (!to.IsChildOf(rect)) plain.SetParent(&to, stays);
                break;
            }
            case 3: rect.Owner().SetActive(!rect.Owner().ActiveSelf()); break;
            case 4: canvases[1]->SetEnabled(!canvases[1]->Enabled()); break;
            case 5: {
                const Vec2 size{Any(-20, 120), Any(-20, 120)};
                rect.SetSizeDelta(size);
                break;
            }
            case 6: rects.push_back(MakeRect("r" + std::to_string(rects.size()), AnyParent())); break;
            case 7:
                // Moves an object that is no rect itself, so a change above the rects has to be
                // noticed through it.
                plains[static_cast<std::size_t>(Pick(static_cast<int>(plains.size())))]->GetTransform().SetPositionY(Any(-100, 100));
                break;
            default: plain.SetPositionY(Any(0, 1920)); break;
        }
    }
    void Tick(bool fullPass) {
        ContextScope scope{ctx};
        if (fullPass) {
            // The three lists together hold every object this world creates, so after these loops
            // no subtree counts as untouched and the tick has to lay out all of them.
            for (RectTransform* r : rects) r->NotePlaced();
            for (GameObject* p : plains) p->GetTransform().NotePlaced();
            for (Canvas* c : canvases) c->GetTransform().NotePlaced();
        }
        ctx.Tick(0.016);
    }
};

TEST(UiStep, PassingByUnchangedSubtreesLaysOutExactlyWhatAFullPassWould) {
    World skipping, full;
    skipping.Build();
    full.Build();
    // Mostly one change a step, so that each change has to be found by itself.
    for (int round = 0; round < 3000; ++round) {
        // Gives -1, 0 or 1, and the loop below runs for 1 alone: a round makes at most one change,
        // and steps with nothing changed are covered too.
        const int changes = skipping.Pick(3) - 1;
        // The result is dropped; the draw keeps this world's generator level with the other's.
        full.Pick(3);
        for (int k = 0; k < changes; ++k) {
            skipping.Mutate();
            full.Mutate();
        }
        skipping.Tick(false);
        full.Tick(true);
        // Rects are added during the run. Equal counts let index i stand for the same object in
        // both worlds.
        ASSERT_EQ(skipping.rects.size(), full.rects.size());
        for (std::size_t i = 0; i < full.rects.size(); ++i) {
            const Vec3 a = static_cast<const Transform&>(*skipping.rects[i]).LocalPosition();
            const Vec3 b = static_cast<const Transform&>(*full.rects[i]).LocalPosition();
            // Compared with == and no tolerance, since both worlds should do the same arithmetic;
            // a NaN fails as well. ASSERT stops at the first difference, so the round reported is
            // the one where the layouts parted.
            ASSERT_TRUE(a.x == b.x && a.y == b.y) << full.rects[i]->Owner().name << " in round " << round << ": (" << a.x << ", " << a.y
                                                  << ") against (" << b.x << ", " << b.y << ")";
        }
    }
}

}  // namespace
