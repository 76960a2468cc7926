// engine/ui/Button.h
// A clickable control: a click is a press and a release over it while it is interactable.
#pragma once

#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class Graphic;

// Catches pointer presses that land on its object or below it (see UiSystem) and raises onClick when
// the release comes back over it. The target graphic only takes the state's tint when drawn.
// Lives as long as its object; a clone keeps the click handlers.
class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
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
