// app/desktop/AdOverlay.cpp
#include "app/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/SdlTextPlacement.h"
#include "app/render/Batch2D.h"
#include "app/render/TextDrawer.h"
#include "engine/ui/Canvas.h"
#include "platform/AdNetwork.h"

namespace {

// An ad's area, given in fractions of the screen, in SDL pixels.
SDL_FRect InPixels(const AdArea& a, float w, float h) {
    // Scales each side on its own, so on a 540x960 output an x of 0.25 and a width of 0.5 become
    // 135 and 270 pixels. Click divides by the same width and height to go the other way.
    return {static_cast<float>(a.x) * w, static_cast<float>(a.y) * h, static_cast<float>(a.width) * w, static_cast<float>(a.height) * h};
}

// A width of zero marks an empty rectangle, which CallToAction and BannerArea return when there is
// nothing to hit. Without the r.w > 0 test a click at exactly (0, 0) would land inside {0, 0, 0,
// 0}, because the edges count as inside.
bool Inside(const SDL_FRect& r, float x, float y) { return r.w > 0 && x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

bool IsTop(BannerPosition p) { return p == BannerPosition::TopLeft || p == BannerPosition::TopCenter || p == BannerPosition::TopRight; }
bool IsMiddle(BannerPosition p) {
    return p == BannerPosition::CenterLeft || p == BannerPosition::Centered || p == BannerPosition::CenterRight;
}
}  // namespace

AdOverlay::AdOverlay(Batch2D& painter, TextDrawer& text) : _painter(painter), _text(text) {}

// Design units are 540x960, and the smaller ratio wins so a layout sized with it fits both ways. A
// 1080x1920 output gives 2; a 1920x1080 one gives min(3.56, 1.125) = 1.125.
float AdOverlay::Scale() const {
    return std::min(static_cast<float>(_painter.Width()) / 540.f, static_cast<float>(_painter.Height()) / 960.f);
}

// Shared by Click and DrawCloseButton, so the hit area and the picture stay together; change the
// place only here. At 540 pixels wide with scale 1 the left edge is 540 - 56 - 24 = 460.
SDL_FRect AdOverlay::CloseButton() const {
    const float s = Scale(), size = 56 * s, margin = 24 * s;
    return {static_cast<float>(_painter.Width()) - size - margin, margin, size, size};
}

// Uses the same conversion as the "Play now" button in DrawAd, so the rectangle reported here is
// the one painted. A null network counts as no ad.
SDL_FRect AdOverlay::CallToAction(const AdNetwork* ads) const {
    const auto ad = ads ? ads->OnScreen() : std::nullopt;
    if (!ad) return {0, 0, 0, 0};
    const float w = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height());
    return InPixels(ad->callToAction, w, h);
}

// Both DrawBanner and Click start from this rectangle, and both read a zero width as "no banner".
SDL_FRect AdOverlay::BannerArea(const AdNetwork* ads) const {
    if (!ads) return {0, 0, 0, 0};
    const std::string& id = ads->Config().bannerUnitId;
    if (!ads->Banner().IsVisible(id)) return {0, 0, 0, 0};
    // A 320x50 slot scaled to the width, as phones show it; in a window wider than the HUD's
    // portrait column, to the column, under it.
    const float screenW = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height());
    float w = screenW;
    // Canvas size times its scale factor is the canvas width in screen pixels. Without a main
    // canvas the banner keeps the full screen width.
    if (const Canvas* canvas = Canvas::Main()) w = std::min(w, canvas->CanvasSize().x * canvas->ScaleFactor());
    // Keeps the 320:50 shape unless that takes over a tenth of the screen height. A 540 wide
    // column on a 960 high screen gives 84.4, under the limit of 96; at 1080x600 with no narrower
    // canvas, 168.75 is cut to 60.
    const float height = std::min(h * 0.1f, 50.f * w / 320.f);
    const BannerPosition p = ads->Banner().Position(id);
    // A position that is neither top nor middle falls through to the bottom edge.
    const float y = IsTop(p) ? 0.f : IsMiddle(p) ? (h - height) * 0.5f : h - height;
    return {(screenW - w) * 0.5f, y, w, height};
}

// Tests the same two states that Click handles before the banner and that DrawFullscreen paints. A
// new kind of covering ad has to be added in all three.
bool AdOverlay::IsCovering(const AdNetwork* ads) const {
    if (!ads) return false;
    return ads->OnScreen().has_value() || ads->Banner().IsExpanded(ads->Config().bannerUnitId);
}

// Checks the layers from the top down, the reverse of how they are painted: full-screen ad,
// expanded banner, banner strip. The first one present decides, so a strip hidden behind a
// full-screen ad cannot be clicked.
bool AdOverlay::Click(AdNetwork* ads, float x, float y) {
    if (!ads) return false;
    const std::string& bannerId = ads->Config().bannerUnitId;
    if (ads->OnScreen()) {
        // Called whatever ad.canClose says; in this class that flag only changes how DrawAd paints
        // the button and the status line.
        if (Inside(CloseButton(), x, y)) ads->CloseOnScreenAd();
        else ads->TapOnScreenAd(x / static_cast<float>(_painter.Width()), y / static_cast<float>(_painter.Height()));
        return true;
    }
    if (ads->Banner().IsExpanded(bannerId)) {
        if (Inside(CloseButton(), x, y)) ads->Banner().Collapse(bannerId);
        // Returns true even when the click missed the close button, so nothing behind the opened
        // banner reacts.
        return true;
    }
    if (Inside(BannerArea(ads), x, y)) {
        ads->Banner().Click(bannerId);
        return true;
    }
    return false;
}

void AdOverlay::DrawBanner(const AdNetwork* ads) {
    const SDL_FRect area = BannerArea(ads);
    // A zero width also covers a null network, so ads can be dereferenced from here on.
    if (area.w <= 0) return;
    const std::string& id = ads->Config().bannerUnitId;
    const AdColor bg = ads->Banner().BackgroundColor(id);
    // A fully transparent background still needs to show where the slot is.
    const Color back{bg.r, bg.g, bg.b, bg.a > 0.f ? bg.a : 0.85f};
    _painter.Rect(area.x, area.y, area.w, area.h, back);
    const float s = Scale();
    TextPlacement place;
    place.alignment = TextAlignment::Center;
    if (ads->Banner().HasCreative(id)) {
        // The card is at most 448 units wide (320 * 1.4): at scale 1 a 540 wide strip would allow
        // 532 and gets 448. The height leaves 5 units above and below.
        const float cw = std::min(area.w - 8 * s, 320.f * s * 1.4f), ch = area.h - 10 * s;
        const SDL_FRect creative{area.x + (area.w - cw) * 0.5f, area.y + 5 * s, cw, ch};
        _painter.RoundedRect(creative.x, creative.y, creative.w, creative.h, 6 * s, Batch2D::Rgba(245, 245, 250, 255));
        _painter.Rect(creative.x + 6 * s, creative.y + 6 * s, 34 * s, 16 * s, Batch2D::Rgba(250, 190, 40, 255));
        place = TextOver({creative.x + 6 * s, creative.y + 6 * s, 34 * s, 16 * s});
        _text.Draw("AD", 12 * s, true, Color{0.1f, 0.1f, 0.1f, 1}, place);
        // The longest text, with an 11-character number, takes 42 characters, so it fits with room
        // for the terminator.
        char label[64];
        std::snprintf(label, sizeof label, "Sample banner #%d  -  tap to open", ads->Banner().CreativeSerial(id));
        place = TextOver(creative);
        _text.Draw(label, 17 * s, false, Color{0.15f, 0.15f, 0.2f, 1}, place);
    } else {
        place = TextOver(area);
        _text.Draw("Loading ad...", 16 * s, false, Color{0.8f, 0.8f, 0.8f, 1}, place);
    }
}

// A full-screen ad wins over an expanded banner when both are up, the same priority Click uses.
void AdOverlay::DrawFullscreen(const AdNetwork* ads) {
    if (!ads) return;
    if (const auto ad = ads->OnScreen()) DrawAd(*ad);
    else if (ads->Banner().IsExpanded(ads->Config().bannerUnitId)) DrawExpandedBanner();
}

void AdOverlay::DrawCloseButton(bool enabled) {
    const SDL_FRect r = CloseButton();
    const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    _painter.Disc(c, r.w * 0.5f, enabled ? Batch2D::Rgba(255, 255, 255, 235) : Batch2D::Rgba(255, 255, 255, 70));
    // Half the extent of the cross: on a 56 pixel button each stroke runs about 12.3 pixels either
    // way from the centre, well inside the disc's radius of 28.
    const float arm = r.w * 0.22f;
    const Color ink = enabled ? Batch2D::Rgba(30, 30, 40, 255) : Batch2D::Rgba(30, 30, 40, 90);
    _painter.Line({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, r.w * 0.09f, ink);
    _painter.Line({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, r.w * 0.09f, ink);
}

// Paints from back to front, starting with an opaque gradient over the whole output. The layout
// and the animation come from ad and the output size alone, so nothing has to be reset between two
// ads.
void AdOverlay::DrawAd(const OnScreenAd& ad) {
    const float w = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height()), s = Scale();
    const bool rewarded = ad.format == AdFormat::Rewarded;
    const Color top = rewarded ? Batch2D::Rgba(58, 28, 110, 255) : Batch2D::Rgba(14, 70, 88, 255);
    const Color bottom = rewarded ? Batch2D::Rgba(20, 10, 40, 255) : Batch2D::Rgba(6, 24, 34, 255);
    _painter.Gradient(0, 0, w, h, top, bottom);
    // Held at zero once elapsed passes duration, so the countdown cannot show a negative number.
    const double remaining = std::max(0.0, ad.duration - ad.elapsed);
    // An ad with no duration shows a full bar, which also avoids dividing by zero.
    const float progress = ad.duration > 0 ? static_cast<float>(std::clamp(ad.elapsed / ad.duration, 0.0, 1.0)) : 1.f;

    // The "product" being advertised: a spinning wheel of coins, so the overlay reads as an ad at a glance.
    const Vec2 centre{w * 0.5f, h * 0.42f};
    const float radius = std::min(w, h) * 0.22f;
    _painter.Disc(centre, radius * 1.08f, Batch2D::Rgba(255, 255, 255, 30));
    _painter.Disc(centre, radius, Batch2D::Rgba(250, 190, 40, 255));
    _painter.Disc(centre, radius * 0.78f, Batch2D::Rgba(255, 214, 90, 255));
    for (int i = 0; i < 8; ++i) {
        // 0.785398 is a quarter of pi, so the eight coins sit evenly round the circle. Elapsed
        // time turns them by 1.5 radians a second, one turn in about 4.2 seconds; if elapsed
        // stops, so does the wheel.
        const float a = static_cast<float>(i) * 0.785398f + static_cast<float>(ad.elapsed) * 1.5f;
        _painter.Disc({centre.x + std::cos(a) * radius * 0.55f, centre.y + std::sin(a) * radius * 0.55f}, radius * 0.12f,
                      Batch2D::Rgba(200, 120, 20, 255));
    }

    TextPlacement place;
    place.alignment = TextAlignment::Center;
    place = TextOver({0, h * 0.08f, w, 50 * s});
    _text.Draw(rewarded ? "Rewarded ad" : "Interstitial ad", 36 * s, true, Color::white(), place);
    if (!ad.placement.empty()) {
        place = TextOver({0, h * 0.08f + 48 * s, w, 30 * s});
        _text.Draw(ad.placement, 20 * s, false, Color{1, 1, 1, 0.7f}, place);
    }
    const SDL_FRect button = InPixels(ad.callToAction, w, h);
    _painter.RoundedRect(button.x, button.y, button.w, button.h, button.h * 0.5f, Batch2D::Rgba(60, 190, 90, 255));
    place = TextOver(button);
    _text.Draw("Play now", 24 * s, true, Color::white(), place);
    place = TextOver({0, h * 0.66f, w, 40 * s});
    _text.Draw("Spin more, earn more!", 28 * s, true, Color{1, 0.9f, 0.5f, 1}, place);

    char line[64];
    // The order of these tests matters. An ad that cannot be closed yet shows the loading line
    // whatever else is set, and an earned reward must be caught before the rewarded countdown or
    // that would go on at "0 s".
    if (!ad.canClose) std::snprintf(line, sizeof line, "Loading ad...");
    else if (ad.rewardEarned) std::snprintf(line, sizeof line, "Reward earned - close to collect");
    else if (rewarded) std::snprintf(line, sizeof line, "Reward in %d s", static_cast<int>(std::ceil(remaining - 1e-6)));
    else std::snprintf(line, sizeof line, "Ad ends in %d s", static_cast<int>(std::ceil(remaining - 1e-6)));
    place = TextOver({0, h * 0.76f, w, 40 * s});
    _text.Draw(line, 26 * s, false, Color::white(), place);
    if (rewarded && ad.canClose && !ad.rewardEarned) {
        place = TextOver({0, h * 0.76f + 38 * s, w, 30 * s});
        _text.Draw("Closing now gives no reward", 18 * s, false, Color{1, 1, 1, 0.6f}, place);
    }

    const float barW = w * 0.7f, barH = 10 * s, barX = (w - barW) * 0.5f, barY = h * 0.88f;
    _painter.RoundedRect(barX, barY, barW, barH, barH * 0.5f, Batch2D::Rgba(255, 255, 255, 60));
    // Skipped at zero, where the fill would have no width but still ask for rounded ends.
    if (progress > 0) _painter.RoundedRect(barX, barY, barW * progress, barH, barH * 0.5f, Batch2D::Rgba(250, 190, 40, 255));

    _painter.Rect(24 * s, 24 * s, 44 * s, 24 * s, Batch2D::Rgba(250, 190, 40, 255));
    place = TextOver({24 * s, 24 * s, 44 * s, 24 * s});
    _text.Draw("AD", 16 * s, true, Color{0.1f, 0.1f, 0.1f, 1}, place);
    DrawCloseButton(ad.canClose);
}

// The margins are symmetric (0.08 + 0.84 + 0.08 across, 0.2 + 0.6 + 0.2 down), which centres the
// panel. The backdrop is translucent, so the game stays visible behind it, unlike under DrawAd.
void AdOverlay::DrawExpandedBanner() {
    const float w = static_cast<float>(_painter.Width()), h = static_cast<float>(_painter.Height()), s = Scale();
    _painter.Rect(0, 0, w, h, Batch2D::Rgba(0, 0, 0, 170));
    _painter.RoundedRect(w * 0.08f, h * 0.2f, w * 0.84f, h * 0.6f, 16 * s, Batch2D::Rgba(245, 245, 250, 255));
    TextPlacement place;
    place.alignment = TextAlignment::Center;
    place = TextOver({w * 0.08f, h * 0.2f, w * 0.84f, h * 0.6f});
    _text.Draw("Banner ad (opened)", 30 * s, true, Color{0.15f, 0.15f, 0.2f, 1}, place);
    // Drawn as enabled without a condition, because Click collapses an expanded banner at any
    // time.
    DrawCloseButton(true);
}
