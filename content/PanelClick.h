// content/PanelClick.h
// Joins a built button to a public action of a scene component, surviving the scene's clone, and the
// two ways the builders make a pressable control of an object.
#pragma once

#include <string>
#include <type_traits>

#include "content/ControlRegistry.h"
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

// A pressable control on `object`, joined to `action` on `target` and registered by name (for the
// keys, the driver and tests).
template <class T>
Button* AddPanelControl(GameObject* object, const std::string& name, T* target, std::type_identity_t<void (*)(T&)> action) {
    Button* button = object->AddComponent<Button>();
    PanelClick<T>* click = object->AddComponent<PanelClick<T>>();
    click->target = target;
    click->action = action;
    ControlRegistry::Register(name, button);
    return button;
}

// A pressable control on `object`, bound (as the editor binds it) to `Method` of `target` and
// registered by name.
template <auto Method, class T>
Button* AddMethodControl(GameObject* object, const std::string& name, T* target) {
    Button* button = object->AddComponent<Button>();
    button->AddPersistentListener<Method>(target);
    ControlRegistry::Register(name, button);
    return button;
}
