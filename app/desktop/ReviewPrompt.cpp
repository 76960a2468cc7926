// app/desktop/ReviewPrompt.cpp
#include "app/desktop/ReviewPrompt.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/SdlTextPlacement.h"
#include "app/render/Batch2D.h"
#include "app/render/TextDrawer.h"
#include "platform/ReviewService.h"

namespace {

// Runs a modal rating dialog: Update opens it when the service's launch count rises, Hover lights
// stars, Click records the answer and closes it, and Draw paints it while open. Dialog, StarButton
// and NotNowButton compute their rectangles afresh from the painter's current size, and both
// drawing and hit testing use them, so what is seen and what is pressed stay together after a
// resize.
bool Inside(const SDL_FRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

void Star(Batch2D& painter, Vec2 c, float radius, Color color) {
    // Ten corners, alternating outer and inner radius, fanned from the centre.
    Vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which points up because y grows downwards, and steps by 36, so
        // the first outer corner is the top one.
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float r = i % 2 == 0 ? radius : radius * 0.45f;
        points[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    for (int i = 0; i < 10; ++i) painter.Triangle(c, points[i], points[(i + 1) % 10], color);
}
}  // namespace

ReviewPrompt::ReviewPrompt(Batch2D& painter, TextDrawer& text) : _painter(painter), _text(text) {}

float ReviewPrompt::Scale() const {
    // Lengths are written for a 540 by 960 output and the tighter side decides: 1080 by 1920 gives
    // 2, while 1920 by 1080 gives 1.125.
    return std::min(static_cast<float>(_painter.Width()) / 540.f, static_cast<float>(_painter.Height()) / 960.f);
}

void ReviewPrompt::Update(const ReviewService& review) {
    // The count is compared, not a flag, so one launch opens the dialog once and several between
    // two updates still open it once.
    if (review.launches > _seenLaunches) {
        _open = true;
        _hovered = 0;
    }
    _seenLaunches = review.launches;
}

SDL_FRect ReviewPrompt::Dialog() const {
    const float w = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height());
    // At 540 by 960 the width is 464.4, the 86 percent share; on a wide output the scaled 480 is
    // the smaller and wins.
    const float dw = std::min(w * 0.86f, 480 * Scale()), dh = 300 * Scale();
    return {(w - dw) * 0.5f, (h - dh) * 0.5f, dw, dh};
}

SDL_FRect ReviewPrompt::StarButton(int star) const {
    const SDL_FRect d = Dialog();
    const float size = 56 * Scale(), gap = 8 * Scale();
    // At scale 1 the row is 5 * 56 + 4 * 8 = 312 wide, centred in the dialog.
    const float total = 5 * size + 4 * gap;
    return {d.x + (d.w - total) * 0.5f + static_cast<float>(star - 1) * (size + gap), d.y + d.h * 0.42f, size, size};
}

SDL_FRect ReviewPrompt::NotNowButton() const {
    const SDL_FRect d = Dialog();
    const float bw = 160 * Scale(), bh = 48 * Scale();
    return {d.x + (d.w - bw) * 0.5f, d.y + d.h - bh - 20 * Scale(), bw, bh};
}

void ReviewPrompt::Hover(float x, float y) {
    // Cleared first, so moving off the stars puts them all out.
    _hovered = 0;
    for (int star = 1; star <= 5; ++star)
        if (Inside(StarButton(star), x, y)) _hovered = star;
}

bool ReviewPrompt::Click(float x, float y) {
    if (!_open) return false;
    for (int star = 1; star <= 5; ++star)
        if (Inside(StarButton(star), x, y)) {
            // Taken from the press position, not from _hovered, so a touch without an earlier
            // Hover still rates correctly.
            _rating = star;
            _open = false;
        }
    if (_open && Inside(NotNowButton(), x, y)) {
        _rating = 0;
        _open = false;
    }
    // A press beside the buttons is taken too, so it cannot reach what lies under the dialog.
    return true;
}

void ReviewPrompt::Draw() {
    if (!_open) return;
    const float w = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height()), s = Scale();
    // Dims everything drawn so far; the dialog's parts follow from back to front.
    _painter.Rect(0, 0, w, h, Batch2D::Rgba(0, 0, 0, 150));
    const SDL_FRect d = Dialog();
    _painter.RoundedRect(d.x, d.y, d.w, d.h, 18 * s, Batch2D::Rgba(252, 252, 255, 255));
    TextPlacement place;
    place.alignment = TextAlignment::Center;
    place = TextOver({d.x, d.y + 22 * s, d.w, 36 * s});
    _text.Draw("Enjoying spiralmill?", 28 * s, true, Color{0.12f, 0.12f, 0.18f, 1}, place);
    place = TextOver({d.x, d.y + 62 * s, d.w, 28 * s});
    _text.Draw("Tap a star to rate it on the store.", 19 * s, false, Color{0.35f, 0.35f, 0.42f, 1}, place);
    for (int star = 1; star <= 5; ++star) {
        const SDL_FRect r = StarButton(star);
        const Color color = star <= LitStars() ? Batch2D::Rgba(250, 190, 40, 255) : Batch2D::Rgba(205, 207, 218, 255);
        Star(_painter, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.w * 0.48f, color);
    }
    const SDL_FRect b = NotNowButton();
    _painter.RoundedRect(b.x, b.y, b.w, b.h, b.h * 0.5f, Batch2D::Rgba(230, 232, 240, 255));
    place = TextOver(b);
    _text.Draw("Not now", 20 * s, false, Color{0.2f, 0.2f, 0.3f, 1}, place);
}
