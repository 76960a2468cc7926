// foundation/GenericUIPanel.h
// A singleton panel that owns one UI rectangle and shows or hides it.
#pragma once

#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/MonoSingleton.h"

template <class T>
class GenericUIPanel : public MonoSingleton<T> {
public:
    // Activate / deactivate the object that carries the panel's visible root. Nothing else.
    virtual void Show() {
        if (target) target->Owner().SetActive(true);
    }
    virtual void Hide() {
        if (target) target->Owner().SetActive(false);
    }
    bool IsShown() const { return target && target->Owner().ActiveSelf(); }

    // The panel's visible root, set in the scene.
    Ref<Transform> target;
};
