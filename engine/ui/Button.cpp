// engine/ui/Button.cpp
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

bool Button::IsInteractable() const { return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner()); }

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return Owner().GetComponent<Graphic>();
}

// Disabled is tested before pressed, so a button still held down when a group above turns it off
// shows disabledColor.
Color Button::TintColor() const {
    if (!IsInteractable()) return disabledColor;
    return *_pressed ? pressedColor : normalColor;
}

// Interactability is checked once, up front, so a call that disables the button doesn't stop the
// calls after it. Entries without a live target or a function are skipped.
bool Button::Press() {
    if (!IsInteractable()) return false;
    // Copied first: a call may rebuild the list (a panel rebinding its buttons).
    const std::vector<PersistentCall> calls = persistentCalls;
    for (const PersistentCall& call : calls)
        if (Component* target = call.target.get(); target && call.invoke) call.invoke(*target);
    onClick.Invoke();
    return true;
}
