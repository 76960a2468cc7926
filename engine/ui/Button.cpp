// engine/ui/Button.cpp
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

bool Button::IsInteractable() const { return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner()); }

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return Owner().GetComponent<Graphic>();
}

Color Button::TintColor() const {
    if (!IsInteractable()) return disabledColor;
    return *_pressed ? pressedColor : normalColor;
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}
