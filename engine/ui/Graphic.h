// engine/ui/Graphic.h
// The base of everything a canvas draws: a colour, whether the pointer can hit it, and its rectangle.
#pragma once

#include "engine/GameObject.h"
#include "engine/math/Color.h"

class Canvas;
class RectTransform;

// Something the front end draws inside a canvas, over its object's RectTransform. Graphics are drawn
// in hierarchy order within a canvas sort order, so a later one covers an earlier one; the pointer hits
// the topmost one that is a raycast target. Lives as long as its object.
class Graphic : public Component {
public:
    static constexpr ComponentFamily kFamily = ComponentFamily::Graphic;
    Graphic() : Component(kFamily) {}

    Color color = Color::white();
    bool raycastTarget = true;

    // nullptr when the object's transform is not a RectTransform (such a graphic is neither drawn nor hit).
    RectTransform* Rect() const;
    // The nearest canvas at or above this object; nullptr outside every canvas.
    Canvas* GetCanvas() const;
    // The colour to draw with: the colour, faded by the canvas groups above, tinted by the state of a
    // button on this object that uses this graphic as its target.
    Color EffectiveColor() const;
};
