// engine/ui/Button.h
// A clickable control: a click is a press and a release over it while it is interactable.
#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Color.h"

#include <vector>

class Graphic;

// A click handler bound while the scene is built, the way an editor binds one: a component and one of
// its methods. Unlike a subscription to onClick it is part of the button's saved form, so it travels
// into clones, pointed at the clone's copy of the component when that is inside the cloned tree.
struct PersistentCall {
    Ref<Component> target;
    void (*invoke)(Component&) = nullptr;
};

// Catches pointer presses that land on its object or below it (see UiSystem) and, when the release
// comes back over it, runs its persistent calls and then raises onClick. The target graphic only
// takes the state's tint when drawn. Lives as long as its object; a clone keeps the persistent calls,
// not the run-time subscriptions to onClick.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<PersistentCall> persistentCalls;
    Event<> onClick;

    // Binds `Method` of `target`: button->AddPersistentListener<&Shop::Buy>(shop).
    template <auto Method, class T>
    void AddPersistentListener(T* target) {
        persistentCalls.push_back({Ref<Component>(target), [](Component& c) { (static_cast<T&>(c).*Method)(); }});
    }
    Ref<Graphic> targetGraphic;  // none: the first graphic on this object

    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, active and enabled, and no canvas group above says otherwise.
    bool IsInteractable() const;
    // Held down by the pointer right now.
    bool IsPressed() const { return *_pressed; }
    Graphic* TargetGraphic() const;
    // The tint for the current state: disabled, pressed or normal.
    Color TintColor() const;

    // Clicks as a user would: raises onClick only when interactable. Answers whether it clicked.
    bool Press();

private:
    friend class UiSystem;
    NotCopied<bool> _pressed;
};
