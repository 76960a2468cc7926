// tests/app/desktop/Pictures.h
// Reading the desktop's headless pictures in tests: pixels, regions, and where scene things land.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/desktop/DesktopApp.h"
#include "content/ControlRegistry.h"
#include "engine/Scene.h"
#include "engine/data/DateTime.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace pictures {

// Channels are 0 to 255 but held as int, so that subtracting one colour from another can go below
// zero without wrapping.
struct Rgb {
    int r = 0, g = 0, b = 0;
    // Sum of the channel differences, from 0 to 765: (10, 20, 30) against (20, 20, 0) is 10 + 0 +
    // 30 = 40.
    int Distance(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    // Whole-number brightness with weights 3, 6 and 1 out of ten: white gives 2550 / 10 = 255,
    // pure green 1530 / 10 = 153.
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

inline Rgb ToRgb(Color c) {
    const Color32 c32 = ToColor32(c);
    return {c32.r, c32.g, c32.b};
}

// A point outside the picture reads the nearest edge pixel instead of memory beyond it. The
// surface must have four bytes per pixel, as the offset and the copy below take that for granted.
inline Rgb PixelAt(SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    // Rows are stepped by the pitch, which may be larger than width times four when rows are
    // padded.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t value = 0;
    std::memcpy(&value, row + x * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

// Both corners are clamped, not the size, so a region hanging over an edge loses just the part
// outside: x -10 with width 30 becomes x 0 with width 20, and a region wholly outside gets width
// 0.
inline SDL_Rect Clip(SDL_Surface* s, SDL_Rect r) {
    const int x0 = std::clamp(r.x, 0, s->w), y0 = std::clamp(r.y, 0, s->h);
    const int x1 = std::clamp(r.x + r.w, 0, s->w), y1 = std::clamp(r.y + r.h, 0, s->h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Variance of the brightness over a region: 0 for a flat colour.
inline double LumaVariance(SDL_Surface* s, SDL_Rect r) {
    r = Clip(s, r);
    double sum = 0, sq = 0;
    const double n = static_cast<double>(r.w) * r.h;
    // An empty region reads as flat, so a check that asks for more than some variance fails on it
    // instead of dividing by zero.
    if (n <= 0) return 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double l = PixelAt(s, x, y).Luma();
            sum += l;
            sq += l * l;
        }
    const double mean = sum / n;
    // Mean of the squares less the square of the mean, which needs one pass over the pixels:
    // brightness 0 and 200 give 20000 - 100 * 100 = 10000.
    return sq / n - mean * mean;
}

inline double WholeVariance(SDL_Surface* s) { return LumaVariance(s, {0, 0, s->w, s->h}); }

// The share (0..1) of a region's pixels that differ by more than `tolerance` between two pictures.
inline double DifferingShare(SDL_Surface* a, SDL_Surface* b, SDL_Rect r, int tolerance = 24) {
    // Clipped to the first picture only; where the second is smaller, PixelAt answers with its
    // edge pixels. Pictures of equal size are what makes the share meaningful.
    r = Clip(a, r);
    long differing = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (PixelAt(a, x, y).Distance(PixelAt(b, x, y)) > tolerance) ++differing;
    const long n = static_cast<long>(r.w) * r.h;
    return n > 0 ? static_cast<double>(differing) / static_cast<double>(n) : 0;
}

// The share of a region's pixels brighter than `luma`.
inline double BrightShare(SDL_Surface* s, SDL_Rect r, int luma) {
    r = Clip(s, r);
    long bright = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (PixelAt(s, x, y).Luma() > luma) ++bright;
    const long n = static_cast<long>(r.w) * r.h;
    return n > 0 ? static_cast<double>(bright) / static_cast<double>(n) : 0;
}

// A control's rectangle in picture pixels (top-left origin); empty when there is no such control.
inline SDL_Rect ControlRect(const std::string& name, int pictureHeight) {
    Button* button = ControlRegistry::Find(name);
    // The cast yields null for an object whose transform is not a RectTransform, so such a control
    // gets the same empty rectangle as a missing one.
    const auto* rect = button ? dynamic_cast<const RectTransform*>(&button->GetTransform()) : nullptr;
    if (!rect) return {0, 0, 0, 0};
    Vec3 c[4];
    rect->GetWorldCorners(c);
    const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // The minimum and maximum over all four corners also bound a turned control. UI y grows
    // upwards and picture rows downwards, so the top edge comes from maxY: 300 in a picture 800
    // high is row 500.
    return {static_cast<int>(minX), pictureHeight - static_cast<int>(maxY), static_cast<int>(maxX - minX), static_cast<int>(maxY - minY)};
}

// Depth first, an object before its children. An inactive object ends the search of its whole
// subtree, while a disabled renderer is merely passed over and the children below it are still
// looked at.
inline Renderer* FindRenderer(GameObject& o, const std::string& mesh) {
    if (!o.ActiveSelf()) return nullptr;
    if (auto* r = o.GetComponent<Renderer>(); r && r->Enabled() && r->mesh == mesh) return r;
    for (Transform* child : o.GetTransform().Children())
        if (Renderer* r = FindRenderer(child->Owner(), mesh)) return r;
    return nullptr;
}
// The first match in root order wins, so with several objects of the same mesh the one found
// depends on the scene's order.
inline Renderer* FindRenderer(Scene& scene, const std::string& mesh) {
    for (GameObject* root : scene.Roots())
        if (Renderer* r = FindRenderer(*root, mesh)) return r;
    return nullptr;
}

// Where a world point lands in the picture (top-left origin).
inline SDL_Point Project(const Camera& camera, Vec3 world, int pictureHeight) {
    // Screen y grows upwards, hence the flip: 120 in a picture 800 high is row 680. The depth in
    // s.z is not looked at, and the point may lie outside the picture.
    const Vec3 s = camera.WorldToScreenPoint(world);
    return {static_cast<int>(std::lround(s.x)), pictureHeight - static_cast<int>(std::lround(s.y))};
}

// Creating the directory again does no harm when it exists, so each caller can rely on it being
// there before a picture is written.
inline std::string PictureDir() {
    std::filesystem::create_directories(SPIRALMILL_SCREENSHOT_DIR);
    return SPIRALMILL_SCREENSHOT_DIR;
}

// A headless run to `name`.png: a fixed clock, seed and size, quiet log, progress in memory.
inline DesktopOptions Headless(const std::string& name, int frames) {
    DesktopOptions o;
    o.game.logToStderr = false;
    o.game.seed = 1;
    // The clock is pinned because the daily reward and the race go by dates; on the real clock
    // their panels could differ from one run to the next.
    o.game.fixedClockUtc = DateTime::FromCivil(2026, 3, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    o.screenshot = PictureDir() + "/" + name + ".png";
    o.frames = frames;
    return o;
}

}  // namespace pictures
