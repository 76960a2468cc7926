// content/UiBuild.h
// Small helpers the content builders share: typed asset fields and UI templates laid out from them.
#pragma once

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/data/JsonFields.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace UiBuild {

// A rectangle as the assets describe it: anchored at one point, placed and sized in canvas units,
// with an optional text.
struct Box {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    std::string text;
    int fontSize = 36;
};

// Text sizes the HUD can draw: above 0 and at most this many pixels.
inline constexpr int kMaxFontSize = 1000;
// Fails `name` on `f` unless `size` is a drawable text size.
bool CheckFontSize(JsonFields& f, const char* name, int size);

// Exactly `count` numbers.
bool ReadFloats(JsonFields& f, const char* name, std::size_t count, std::vector<float>& out);
bool ReadVec3(JsonFields& f, const char* name, Vec3& out);
bool ReadColor(JsonFields& f, const char* name, Color& out);  // [r, g, b, a]
// Keys [time, value] (straight segments between keys) or [time, value, inTangent, outTangent],
// in time order, at least one.
bool ReadCurve(JsonFields& f, const char* name, Curve& out);
// [x, y]; absent is fine when not required (the value stays as it was).
bool ReadVec2(JsonFields& f, const char* name, Vec2& out, bool required = true);
// An object {anchor?, position, size, text?, fontSize?} under `name`; errors go to `parent`.
bool ReadBox(JsonFields& parent, const char* name, Box& out, bool needsText);

RectTransform* RectOf(GameObject* object);
// A template rect placed by `box`.
GameObject* MakeRect(Scene& scene, const std::string& name, Transform* parent, const Box& box);
// A template rect covering its parent.
GameObject* MakeStretched(Scene& scene, const std::string& name, Transform* parent);
// A stretched rect cut off `bottom` canvas units above its parent's bottom edge.
void KeepAbove(RectTransform* rect, float bottom);
// Every panel that appears in play: its buttons take no press for a moment after it shows (PressGuard).
void GuardPresses(GameObject* panel);
Image* AddImage(GameObject* object, Color color, bool hit = false);
// Every label of the content fits its rect: it shrinks down to half its size, then ends in an ellipsis.
void FitToBox(Text& label);
// A label made to fit (FitToBox).
Text* AddText(GameObject* object, const std::string& text, int fontSize, bool bold = false, Color color = Color::white());

// A panel's title on a ribbon: the ribbon ("<name>.ribbon") takes the box and the title covers it;
// the screen draws the ribbon as wide as the title's letters.
Text* AddTitle(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color ribbon, Color color);
// The title of a frame `frameHeight` high on a ribbon `width` wide, just below the frame's top edge,
// for the panels built in code.
Text* AddFrameTitle(Scene& scene, const std::string& name, Transform* frame, float frameHeight, float width, const std::string& text,
                    int fontSize, Color ribbon, Color color);

}  // namespace UiBuild
