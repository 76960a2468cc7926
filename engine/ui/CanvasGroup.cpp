// engine/ui/CanvasGroup.cpp
#include "engine/ui/CanvasGroup.h"

#include "engine/Transform.h"
#include "engine/math/MathUtil.h"

namespace {

// Walks from the object itself to its root, handing enabled groups to `visit` until it returns
// false.
template <class F>
void ForEachGroupUp(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (const auto* g = FamilyCast<CanvasGroup>(static_cast<const Component*>(c.get())); g && g->Enabled())
                if (!visit(*g)) return;
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float a = 1;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        // Clamped per group, so an alpha of 2 counts as 1 and can't undo a parent's 0.5.
        a *= Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool yes = true;
    // The assignment is also the visitor's result: the first group that says no ends the walk.
    // With no group the answer stays true.
    ForEachGroupUp(object, [&](const CanvasGroup& g) { return yes = g.interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool yes = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { return yes = g.blocksRaycasts; });
    return yes;
}
