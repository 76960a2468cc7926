// engine/ui/CanvasGroup.h
// Fades a UI subtree and switches its input off as one, without touching each element.
#pragma once

#include "engine/GameObject.h"

// Applies to its own object and everything below it; nested groups combine (alphas multiply, any
// group saying no wins). Only enabled groups count. Lives as long as its object.
class CanvasGroup : public Component {
public:
    static constexpr ComponentFamily kFamily = ComponentFamily::CanvasGroup;
    CanvasGroup() : Component(kFamily) {}

    float alpha = 1;
    bool interactable = true;    // buttons below take clicks
    bool blocksRaycasts = true;  // graphics below can be hit by the pointer

    // What the groups from `object` up its parents say.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};
