// app/render/UiDrawer.cpp
#include "app/render/UiDrawer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/render/Batch2D.h"
#include "app/render/Icons.h"
#include "app/render/RenderPalette.h"
#include "app/render/TextDrawer.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

float Luma(Color c) { return c.r * 0.3f + c.g * 0.6f + c.b * 0.1f; }
Color Scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Desaturated(Color c, float t) {
    const float l = Luma(c);
    return {c.r + (l - c.r) * t, c.g + (l - c.g) * t, c.b + (l - c.b) * t, c.a};
}

bool EndsWith(const std::string& s, const char* end) {
    const std::size_t n = std::char_traits<char>::length(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The label on a button, if it has one.
const Text* LabelOf(const Graphic& g) {
    const Text* t = g.Owner().GetComponentInChildren<Text>();
    return t && t->Enabled() ? t : nullptr;
}

// The button this graphic is the face of, if any: the button's target, or an image beside it.
const Button* ButtonOf(const Graphic& g) {
    const Button* b = g.Owner().GetComponent<Button>();
    return b && (b->TargetGraphic() == &g || dynamic_cast<const Image*>(&g)) ? b : nullptr;
}

}  // namespace

Vec2 UiDrawer::Frame::At(float u, float v) const {
    const float lx = (u * 2.f - 1.f) * half.x, ly = (1.f - v * 2.f) * half.y;
    return {centre.x + axisX.x * lx + axisY.x * ly, centre.y + axisX.y * lx + axisY.y * ly};
}

UiDrawer::UiDrawer(Batch2D& batch, TextDrawer& text, const RenderPalette& palette) : _batch(batch), _text(text), _palette(palette) {
    _order.reserve(256);
}

void UiDrawer::Draw(UiSystem& ui) {
    _drawn = 0;
    // The canvas may be a column narrower than the screen (a landscape window).
    _canvasWidth = static_cast<float>(_batch.Width());
    if (const Canvas* canvas = Canvas::Main()) _canvasWidth = std::min(_canvasWidth, canvas->CanvasSize().x * canvas->ScaleFactor());
    ui.CollectDrawOrder(_order);
    for (Graphic* g : _order) {
        const RectTransform* rect = g->Rect();
        if (!rect) continue;
        Color color = g->EffectiveColor();
        if (!(color.a > 0.002f)) continue;
        Vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right
        rect->GetWorldCorners(corners);
        const Vec2 bl = _batch.FromScreen({corners[0].x, corners[0].y});
        const Vec2 tl = _batch.FromScreen({corners[1].x, corners[1].y});
        const Vec2 br = _batch.FromScreen({corners[3].x, corners[3].y});
        const Vec2 along{br.x - bl.x, br.y - bl.y}, down{bl.x - tl.x, bl.y - tl.y};
        const float w = along.Magnitude(), h = down.Magnitude();
        if (!(w > 0.5f) || !(h > 0.5f)) continue;
        const Frame frame{
            {(tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f}, {along.x / w, along.y / w}, {down.x / h, down.y / h}, {w * 0.5f, h * 0.5f}};
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            DrawImage(*image, frame, color);
            ++_drawn;
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            DrawText(*text, frame, rect->Width(), rect->Height(), color);
            ++_drawn;
        }
    }
}

void UiDrawer::DrawImage(const Image& image, const Frame& frame, Color color) {
    const float fill = image.fillMethod == ImageFill::None ? 1.f : image.FillAmount();
    if (fill <= 0.f) return;
    const float w = frame.half.x * 2, h = frame.half.y * 2;
    const float screenW = static_cast<float>(_batch.Width()), screenH = static_cast<float>(_batch.Height());
    const float unit = std::min(screenW / 1080.f, screenH / 1920.f) * 1.6f;  // a few pixels on a phone-sized screen
    if (fill < 1.f) {
        if (image.fillMethod == ImageFill::Radial) {
            FillRadial(frame, fill, color);
            return;
        }
        // A bar grows from its start as a pill of its own, so its end stays round.
        Frame part = frame;
        if (image.fillMethod == ImageFill::Horizontal) {
            part.half.x = frame.half.x * fill;
            part.centre = frame.At(fill * 0.5f, 0.5f);
        } else {
            part.half.y = frame.half.y * fill;
            part.centre = frame.At(0.5f, fill * 0.5f);
        }
        const float radius = std::min(frame.half.x, frame.half.y);
        _batch.RoundedBox(part.centre, part.axisX, part.axisY, part.half, std::min(radius, std::min(part.half.x, part.half.y)), color);
        return;
    }
    // A cover over (nearly) the whole canvas is a dimmer or a tap area: flat, and out to the screen's
    // sides when the canvas is a column in the middle (where it takes presses too).
    if (Canvas::IsCover({w, h}, _canvasWidth, screenH)) {
        const bool column = _canvasWidth < screenW - 1.f;
        const float left = column ? 0.f : frame.At(0, 1).x, right = column ? screenW : frame.At(1, 1).x;
        const float top = frame.At(0, 1).y, bottom = frame.At(0, 0).y;
        _batch.Quad({left, top}, {right, top}, {right, bottom}, {left, bottom}, color);
        return;
    }
    if (EndsWith(image.Owner().name, ".plate")) {
        // A sunk pill behind a counter: no lift, a darker rim.
        const float radius = std::min(frame.half.x, frame.half.y);
        _batch.RoundedBox(frame.centre, frame.axisX, frame.axisY, frame.half, radius, color, 1.5f, std::max(1.5f, unit * 1.5f),
                          _palette.uiShadow.WithAlpha(0.35f * color.a));
        return;
    }
    if (EndsWith(image.Owner().name, ".ribbon")) {
        DrawRibbon(image, frame, color);
        return;
    }
    if (const Button* button = ButtonOf(image)) {
        const bool disabled = !button->IsInteractable();
        Color face = color;
        if (disabled) {
            // Grey and flat instead of see-through, so the game behind does not show through a label.
            face = Desaturated(image.color, 0.75f);
            face = Scaled(face, 0.8f);
            face.a = image.color.a * CanvasGroup::AlphaAt(image.Owner());
        }
        DrawButtonFace(frame, face, button->IsPressed() && !disabled, disabled);
        DrawButtonIcon(image, frame, face);
        return;
    }
    const float shortSide = std::min(w, h);
    const bool badge = std::fabs(w - h) < 0.1f * std::max(w, h) && shortSide < std::min(screenW, screenH) * 0.2f;
    if (badge) {
        // A round token: a darker rim and a lighter middle, like a coin seen from the front.
        const float r = shortSide * 0.5f;
        _batch.Disc({frame.centre.x, frame.centre.y + r * 0.08f}, r, _palette.uiShadow.WithAlpha(0.22f * color.a), r * 0.25f);
        _batch.Disc(frame.centre, r, Scaled(color, 0.78f));
        _batch.Disc(frame.centre, r * 0.84f, color);
        _batch.Disc({frame.centre.x - r * 0.25f, frame.centre.y - r * 0.3f}, r * 0.32f, Color{1, 1, 1, 0.22f * color.a}, r * 0.3f);
        // The sound switch's two faces carry a speaker above their label.
        const std::string& name = image.Owner().name;
        const Color sign{1, 1, 1, 0.95f * color.a};
        if (name == "Sound.on" || name == "Sound.off")
            Icons::Speaker(_batch, frame.At(0.5f, 0.74f), shortSide * 0.3f, sign, name == "Sound.on");
        else if (EndsWith(name, ".icon"))
            Icons::Upgrade(_batch, std::string_view(name).substr(0, name.size() - 5), frame.centre, shortSide * 0.62f, sign);
        return;
    }
    // A panel: rounded, lifted off the game by a soft shadow, with a light edge.
    const float radius = std::min(shortSide * 0.18f, 34.f * unit);
    const float lift = std::min(shortSide * 0.05f, 8.f * unit);
    if (color.a > 0.5f)
        _batch.RoundedBox({frame.centre.x, frame.centre.y + lift}, frame.axisX, frame.axisY, frame.half, radius,
                          _palette.uiShadow.WithAlpha(0.28f * color.a), lift * 3.f);
    _batch.RoundedBox(frame.centre, frame.axisX, frame.axisY, frame.half, radius, color, 1, std::max(1.5f, unit * 1.5f),
                      Color::Lerp(color, Color::white(), 0.35f).WithAlpha(color.a));
}

void UiDrawer::DrawButtonFace(const Frame& frame, Color color, bool pressed, bool disabled) {
    const float w = frame.half.x * 2, h = frame.half.y * 2;
    const float shortSide = std::min(w, h);
    // Wide buttons are pills; tall and square ones are rounded tiles or rounds.
    const bool square = std::fabs(w - h) < 0.12f * std::max(w, h);
    const float radius = square || w > h * 1.6f ? shortSide * 0.5f : shortSide * 0.16f;
    const float lip = pressed ? shortSide * 0.02f : shortSide * (disabled ? 0.03f : 0.065f);
    Frame face = frame;
    if (pressed) {
        // Squashed and pushed down onto its lip while held.
        face.half = {frame.half.x * 0.97f, frame.half.y * 0.94f};
        face.centre = {frame.centre.x + frame.axisY.x * shortSide * 0.04f, frame.centre.y + frame.axisY.y * shortSide * 0.04f};
    }
    const Vec2 down{frame.axisY.x * lip, frame.axisY.y * lip};
    if (!disabled)
        _batch.RoundedBox({face.centre.x + down.x * 1.6f, face.centre.y + down.y * 1.6f}, frame.axisX, frame.axisY, face.half, radius,
                          _palette.uiShadow.WithAlpha(0.3f * color.a), shortSide * 0.12f);
    _batch.RoundedBox({face.centre.x + down.x, face.centre.y + down.y}, frame.axisX, frame.axisY, face.half, radius, Scaled(color, 0.68f));
    _batch.RoundedBox(face.centre, frame.axisX, frame.axisY, face.half, radius, color, 1);
    if (!disabled) {
        // A soft gloss over the upper half.
        const Vec2 up{-frame.axisY.x * face.half.y * 0.45f, -frame.axisY.y * face.half.y * 0.45f};
        _batch.RoundedBox({face.centre.x + up.x, face.centre.y + up.y}, frame.axisX, frame.axisY, {face.half.x * 0.9f, face.half.y * 0.42f},
                          radius * 0.8f, Color{1, 1, 1, 0.16f * color.a}, shortSide * 0.08f);
    }
}

void UiDrawer::DrawButtonIcon(const Image& image, const Frame& frame, Color face) {
    // The UI tree names no icons: they follow from the control. Buttons that play an ad carry a play
    // sign in their left end.
    const std::string& name = image.Owner().name;
    const Text* label = LabelOf(image);
    const float h = frame.half.y * 2, w = frame.half.x * 2;
    const bool ad = EndsWith(name, ".ad") || (label && label->text.find("(ad)") != std::string::npos);
    const RectTransform* rect = image.Rect();
    if (!ad || !label || !rect || !(rect->Width() > 0.f) || !(w > h * 1.4f)) return;
    // Only where the label leaves room at the left, so the sign never runs into a letter.
    const float room = (w - label->Layout().width * w / rect->Width()) * 0.5f;
    const float size = std::min(h * 0.34f, room * 0.6f);
    if (size < h * 0.2f) return;
    Icons::Play(_batch, frame.At(room * 0.5f / w, 0.5f), size, Scaled(face, 0.75f).WithAlpha(face.a));
}

void UiDrawer::DrawRibbon(const Image& image, const Frame& frame, Color color) {
    // A band as wide as its title's letters (never wider than its box), with folded tails behind
    // both ends, lifted by a soft shadow.
    // The title is the ribbon's own child; looked up without the copying walk, as this runs each frame.
    const Text* title = nullptr;
    for (const Transform* child : image.Owner().GetTransform().Children())
        if (!title && child->Owner().ActiveSelf()) title = child->Owner().GetComponent<Text>();
    const RectTransform* rect = image.Rect();
    float half = frame.half.x;
    const float h = frame.half.y * 2;
    if (title && rect && rect->Width() > 0.f && !title->text.empty())
        half = std::min(frame.half.x, title->Layout().width * frame.half.x / rect->Width() + h * 0.45f);
    const auto at = [&](float x, float y) {  // pixels from the centre, along the band and down
        return Vec2{frame.centre.x + frame.axisX.x * x + frame.axisY.x * y, frame.centre.y + frame.axisX.y * x + frame.axisY.y * y};
    };
    const float hy = h * 0.5f, drop = h * 0.22f, tail = h * 0.55f, notch = h * 0.22f;
    const Color back = Scaled(color, 0.72f).WithAlpha(color.a), fold = Scaled(color, 0.5f).WithAlpha(color.a);
    for (const float side : {-1.f, 1.f}) {
        const float inner = side * (half - h * 0.1f), outer = side * (half + tail);
        const Vec2 innerTop = at(inner, -hy + drop), innerBottom = at(inner, hy + drop);
        const Vec2 outerTop = at(outer, -hy + drop), outerBottom = at(outer, hy + drop), cut = at(outer - side * notch, drop);
        _batch.Triangle(outerTop, innerTop, cut, back);
        _batch.Triangle(cut, innerTop, innerBottom, back);
        _batch.Triangle(cut, innerBottom, outerBottom, back);
        // The fold where the tail tucks under the band.
        _batch.Triangle(at(side * half, hy), at(inner, hy), at(inner, hy + drop), fold);
    }
    const Vec2 extent{half, hy};
    _batch.RoundedBox(at(0, h * 0.1f), frame.axisX, frame.axisY, extent, h * 0.12f, _palette.uiShadow.WithAlpha(0.25f * color.a), h * 0.2f);
    _batch.RoundedBox(frame.centre, frame.axisX, frame.axisY, extent, h * 0.12f, color);
    _batch.RoundedBox(at(0, -hy * 0.55f), frame.axisX, frame.axisY, {half * 0.96f, hy * 0.3f}, h * 0.1f, Color{1, 1, 1, 0.16f * color.a},
                      h * 0.08f);
}

void UiDrawer::FillRadial(const Frame& frame, float amount, Color color) {
    // Clockwise from the top about the centre; each ray is cut where it leaves the rectangle.
    const auto edge = [&](float angle) {
        const float dx = std::sin(angle), dy = std::cos(angle);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return frame.At(0.5f + dx * t, 0.5f + dy * t);
    };
    const float end = 2.f * kPi * std::clamp(amount, 0.f, 1.f);
    const Vec2 centre = frame.At(0.5f, 0.5f);
    constexpr float kStep = kPi / 30.f;
    float a = 0;
    Vec2 previous = edge(0);
    while (a < end) {
        // Steps land on the corners (at odd multiples of 45 degrees) so the pie keeps square edges.
        float next = std::min(end, a + kStep);
        const float corner = kPi * 0.25f * (2.f * std::floor((a / (kPi * 0.25f) + 1.f) / 2.f) + 1.f);
        if (corner > a + 1e-5f && corner < next) next = corner;
        const Vec2 point = edge(next);
        _batch.Triangle(centre, previous, point, color);
        previous = point;
        a = next;
    }
}

void UiDrawer::DrawText(const Text& text, const Frame& frame, float unitsWide, float unitsHigh, Color color) {
    if (text.text.empty()) return;
    const float w = frame.half.x * 2, h = frame.half.y * 2;
    // Screen pixels per canvas unit of this element, its own and its parents' scale included.
    const float scale = unitsWide > 0.f ? w / unitsWide : unitsHigh > 0.f ? h / unitsHigh : 0.f;
    if (!(scale > 0.f)) return;
    TextPlacement place;
    place.x = frame.centre.x - frame.half.x;
    place.y = frame.centre.y - frame.half.y;
    place.width = w;
    place.height = h;
    place.alignment = text.alignment;
    TextStyle style;
    style.color = color;
    style.bold = text.bold;
    // Light letters get a soft dark shadow so they read over bright buttons and the scene alike.
    if (Luma(color) > 0.6f) style.shadow = _palette.uiShadow.WithAlpha(0.45f);
    // The lines, size and ellipsis the engine resolved for the rect, in the face it measured them
    // with, so the screen shows exactly what was measured.
    const TextLayout& layout = text.Layout();
    _text.DrawLines(layout.lines, layout.fontSize * scale, FontFace::For(text.bold), style, place);
}
