// engine/ui/Graphic.cpp
#include "engine/ui/Graphic.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

RectTransform* Graphic::Rect() const { return FamilyCast<RectTransform>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

// Works on a copy, so fade and tint don't pile up in `color` over repeated calls. Another graphic
// beside the button's target is faded but not tinted.
Color Graphic::EffectiveColor() const {
    Color c = color;
    c.a *= CanvasGroup::AlphaAt(Owner());
    if (const Button* button = Owner().GetComponent<Button>(); button && button->TargetGraphic() == this) c = c * button->TintColor();
    return c;
}
