// content/PanelClick.h
// Joins a built button to a public action of a scene component, surviving the scene's clone.
#pragma once

#include "engine/Object.h"
#include "engine/ui/Button.h"

// The target is remapped to the live copy when the scene is cloned; the click handler is joined only
// on the live copy (templates run no hooks, and a button's copy starts with no handlers).
template <class T>
class PanelClick : public Component {
public:
    Ref<T> target;
    void (*action)(T&) = nullptr;

    void OnCreate() override {
        if (Button* button = GetComponent<Button>())
            button->onClick.Add(EventKey::Tagged(this, 0), [this] {
                if (T* t = target.get(); t && action) action(*t);
            });
    }
    void OnDestroyed() override {
        if (Button* button = GetComponent<Button>()) button->onClick.Remove(EventKey::Tagged(this, 0));
    }
};
