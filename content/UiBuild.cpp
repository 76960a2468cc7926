// content/UiBuild.cpp
#include "content/UiBuild.h"

#include <algorithm>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PressGuard.h"

namespace UiBuild {

// Reads checked values out of JSON asset fields and builds UI template objects from them. A reader
// that meets a bad value fails the field on the JsonFields it was given and returns false, so its
// output may be used only after true. ReadBox fills a Box, MakeRect turns it into a placed rect,
// and the Add helpers put images and labels on such objects. AddFrameTitle only works out a Box
// and leaves the ribbon and its label to AddTitle.
bool CheckFontSize(JsonFields& f, const char* name, int size) {
    if (!f.Ok()) return false;
    if (size <= 0) return f.Fail(name, "must be above 0");
    if (size > kMaxFontSize) return f.Fail(name, "must be " + std::to_string(kMaxFontSize) + " or fewer");
    return true;
}

// The numbers land in `out` before they are counted, so after a wrong count it holds the wrong
// number of them; callers index it only after true.
bool ReadFloats(JsonFields& f, const char* name, std::size_t count, std::vector<float>& out) {
    if (!f.Required(name, out)) return false;
    if (out.size() != count) return f.Fail(name, "expected " + std::to_string(count) + " numbers");
    return true;
}

bool ReadVec3(JsonFields& f, const char* name, Vec3& out) {
    std::vector<float> v;
    if (!ReadFloats(f, name, 3, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadColor(JsonFields& f, const char* name, Color& out) {
    std::vector<float> v;
    if (!ReadFloats(f, name, 4, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Checks each row's length, then the order of times, then fills in missing tangents; `out` is
// assigned only once all of that has passed.
bool ReadCurve(JsonFields& f, const char* name, Curve& out) {
    std::vector<std::vector<float>> rows;
    if (!f.Required(name, rows)) return false;
    if (rows.empty()) return f.Fail(name, "needs at least one key");
    std::vector<Keyframe> keys;
    std::vector<bool> given;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.size() != 2 && row.size() != 4)
            return f.Fail(std::string(name) + "[" + std::to_string(i) + "]",
                          "expected [time, value] or [time, value, inTangent, outTangent]");
        keys.push_back({row[0], row[1], row.size() == 4 ? row[2] : 0.f, row.size() == 4 ? row[3] : 0.f});
        // Remembers which keys brought their own tangents, so that a written tangent of 0 is not
        // taken for a missing one below.
        given.push_back(row.size() == 4);
    }
    // Strictly rising times also keep the slope below from dividing by zero; the negated test
    // refuses a time that is not a number.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i].time > keys[i - 1].time))
            return f.Fail(std::string(name) + "[" + std::to_string(i) + "]", "must come later than the key before it");
    // Straight segments: keys [0, 0], [2, 4], [3, 4] give the middle key an inTangent of 2 and an
    // outTangent of 0. The outer sides of the first and last key have no neighbour and stay 0.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (given[i]) continue;
        const auto slope = [&](std::size_t a, std::size_t b) { return (keys[b].value - keys[a].value) / (keys[b].time - keys[a].time); };
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0.f;
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.f;
    }
    out = Curve(std::move(keys));
    return true;
}

bool ReadVec2(JsonFields& f, const char* name, Vec2& out, bool required) {
    std::vector<float> v;
    if (required ? !f.Required(name, v) : !f.Optional(name, v)) return false;
    // An absent optional field leaves `v` empty, and so does a written []; both keep the value
    // `out` already had.
    if (!required && v.empty()) return true;
    if (v.size() != 2) return f.Fail(name, "expected two numbers [x, y]");
    out = {v[0], v[1]};
    return true;
}

// The fields are read through a reader of their own, which knows the nested path; single results
// are ignored because Adopt hands its errors to `parent`, whose state decides the return value.
bool ReadBox(JsonFields& parent, const char* name, Box& out, bool needsText) {
    const nlohmann::json* json = parent.Child(name);
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf(name));
    ReadVec2(f, "anchor", out.anchor, false);
    ReadVec2(f, "position", out.position);
    ReadVec2(f, "size", out.size);
    if (needsText) f.Required("text", out.text);
    else f.Optional("text", out.text);
    f.Optional("fontSize", out.fontSize);
    CheckFontSize(f, "fontSize", out.fontSize);
    // Judged only when the other fields were read well, so that one mistake is not followed by a
    // second complaint about the size.
    if (f.Ok() && (out.size.x < 0 || out.size.y < 0)) f.Fail("size", "must not be negative");
    parent.Adopt(f);
    return parent.Ok();
}

// The cast is unchecked: the object must have been created with a RectTransform, as MakeRect and
// MakeStretched do.
RectTransform* RectOf(GameObject* object) { return static_cast<RectTransform*>(&object->GetTransform()); }

GameObject* MakeRect(Scene& scene, const std::string& name, Transform* parent, const Box& box) {
    GameObject* object = scene.CreateTemplate<RectTransform>(name, parent);
    RectTransform* rect = RectOf(object);
    rect->SetAnchors(box.anchor, box.anchor);
    rect->SetSizeDelta(box.size);
    rect->SetAnchoredPosition(box.position);
    return object;
}

GameObject* MakeStretched(Scene& scene, const std::string& name, Transform* parent) {
    GameObject* object = scene.CreateTemplate<RectTransform>(name, parent);
    RectTransform* rect = RectOf(object);
    // With the anchors on opposite corners the size delta is added to the parent's size, so 0
    // means exactly as large as the parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return object;
}

// Expects a stretched rect with its pivot in the middle: for a `bottom` of 200 the height shrinks
// by 200 and the centre rises by 100, which leaves the top edge in place.
void KeepAbove(RectTransform* rect, float bottom) {
    rect->SetSizeDelta({0, -bottom});
    rect->SetAnchoredPosition({0, bottom * 0.5f});
}

void GuardPresses(GameObject* panel) {
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<PressGuard>();
}

Image* AddImage(GameObject* object, Color color, bool hit) {
    Image* image = object->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = hit;
    return image;
}

void FitToBox(Text& label) {
    label.bestFit = true;
    // Half the size rounded up, and never below 1: 36 gives 18 and 25 gives 13.
    label.minFontSize = std::max(1, (label.fontSize + 1) / 2);
}

Text* AddText(GameObject* object, const std::string& text, int fontSize, bool bold, Color color) {
    Text* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = bold;
    label->color = color;
    // Must follow the font size, from which the smallest size is derived.
    FitToBox(*label);
    return label;
}

Text* AddTitle(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color ribbon, Color color) {
    GameObject* band = MakeRect(scene, name + ".ribbon", parent, box);
    AddImage(band, ribbon);
    return AddText(MakeStretched(scene, name, &band->GetTransform()), box.text, box.fontSize, true, color);
}

Text* AddFrameTitle(Scene& scene, const std::string& name, Transform* frame, float frameHeight, float width, const std::string& text,
                    int fontSize, Color ribbon, Color color) {
    // The ribbon's middle stands this far below the frame's top edge, as on the panels built from assets.
    constexpr float kRibbonDrop = 85, kRibbonHeight = 110;
    // Measured from the frame's centre, the Box's default anchor: a frame 600 high puts the
    // ribbon's middle at 300 - 85 = 215, so its top edge lies 30 below the frame's.
    return AddTitle(
        scene, name, frame,
        Box{.position = {0, frameHeight * 0.5f - kRibbonDrop}, .size = {width, kRibbonHeight}, .text = text, .fontSize = fontSize}, ribbon,
        color);
}

}  // namespace UiBuild
