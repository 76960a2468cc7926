// app/render/Icons.cpp
#include "app/render/Icons.h"

#include <cmath>

#include "app/render/Batch2D.h"

namespace Icons {

void Play(Batch2D& batch, Vec2 c, float size, Color color) {
    const float h = size * 0.5f, w = size * 0.45f;
    // A disc behind it, so the triangle reads on any button colour.
    batch.Disc(c, size * 0.62f, Color{1, 1, 1, 0.9f * color.a});
    // The base lies less far left than the tip lies right, which keeps the centre of mass near
    // `c`: at size 100, 20.25 against 33.75 puts it 2.25 to the left.
    const Vec2 a{c.x - w * 0.45f, c.y - h * 0.55f}, b{c.x - w * 0.45f, c.y + h * 0.55f}, tip{c.x + w * 0.75f, c.y};
    batch.Triangle(a, b, tip, color);
}

void Speaker(Batch2D& batch, Vec2 c, float size, Color color, bool on) {
    const float s = size * 0.5f;
    batch.RoundedRect(c.x - s * 0.9f, c.y - s * 0.3f, s * 0.45f, s * 0.6f, s * 0.08f, color);
    const Vec2 cone[4] = {{c.x - s * 0.5f, c.y - s * 0.3f},
                          {c.x - s * 0.05f, c.y - s * 0.75f},
                          {c.x - s * 0.05f, c.y + s * 0.75f},
                          {c.x - s * 0.5f, c.y + s * 0.3f}};
    batch.Polygon(cone, 4, color);
    if (on) {
        // Two arcs of sound, each a run of short round strokes.
        for (int wave = 1; wave <= 2; ++wave) {
            // The two radii come to 0.65 s and 0.95 s.
            const float r = s * (0.35f + 0.3f * static_cast<float>(wave));
            Vec2 previous{c.x + r * std::cos(-0.8f), c.y + r * std::sin(-0.8f)};
            // Eight steps of 0.2 radians run from -0.8 to 0.8, about 46 degrees either side of
            // straight right; each stroke starts where the last one ended.
            for (int i = 1; i <= 8; ++i) {
                const float a = -0.8f + 1.6f * static_cast<float>(i) / 8.f;
                const Vec2 next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
                batch.Line(previous, next, s * 0.13f, color);
                previous = next;
            }
        }
    } else {
        batch.Line({c.x + s * 0.25f, c.y - s * 0.35f}, {c.x + s * 0.85f, c.y + s * 0.35f}, s * 0.14f, color);
        batch.Line({c.x + s * 0.25f, c.y + s * 0.35f}, {c.x + s * 0.85f, c.y - s * 0.35f}, s * 0.14f, color);
    }
}

namespace {

// A coin seen from the front: a rim and a face.
void Coin(Batch2D& batch, Vec2 c, float r, Color color) {
    batch.Disc(c, r, color);
    // Translucent black over the disc darkens whatever colour was passed, and scaling by its alpha
    // lets the face fade with the coin.
    batch.Disc(c, r * 0.66f, Color{0.f, 0.f, 0.f, color.a * 0.16f});
}

void Arrow(Batch2D& batch, Vec2 from, Vec2 to, float thickness, Color color) {
    const float dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
    // Written this way round to catch NaN as well as zero, either of which would spoil the
    // division below.
    if (!(length > 0.f)) return;
    const Vec2 along{dx / length, dy / length}, across{-along.y, along.x};
    // The head is two thicknesses long and four wide, 18 by 36 at thickness 9. The shaft stops at
    // the head's base, so the tip lands exactly on `to`.
    const float head = thickness * 2.f;
    const Vec2 base{to.x - along.x * head, to.y - along.y * head};
    batch.Line(from, base, thickness, color);
    batch.Triangle({base.x + across.x * head, base.y + across.y * head}, {base.x - across.x * head, base.y - across.y * head}, to, color);
}

// Another coin on the track: a coin with a plus beside it.
void AddCoin(Batch2D& batch, Vec2 c, float s, Color color) {
    // The coin sits left and low to leave the upper right for the plus; at s = 100 both stay
    // within about 47 of the centre.
    Coin(batch, {c.x - s * 0.1f, c.y + s * 0.06f}, s * 0.36f, color);
    const Vec2 plus{c.x + s * 0.3f, c.y - s * 0.26f};
    const float arm = s * 0.17f, t = s * 0.1f;
    batch.Line({plus.x - arm, plus.y}, {plus.x + arm, plus.y}, t, color);
    batch.Line({plus.x, plus.y - arm}, {plus.x, plus.y + arm}, t, color);
}

// Two coins made one: two arrows meeting in a bigger coin.
void Merge(Batch2D& batch, Vec2 c, float s, Color color) {
    const float t = s * 0.09f;
    Arrow(batch, {c.x - s * 0.46f, c.y - s * 0.36f}, {c.x - s * 0.16f, c.y - s * 0.06f}, t, color);
    Arrow(batch, {c.x + s * 0.46f, c.y - s * 0.36f}, {c.x + s * 0.16f, c.y - s * 0.06f}, t, color);
    Coin(batch, {c.x, c.y + s * 0.2f}, s * 0.26f, color);
}

// More money each pass: a stack of coins with an arrow going up.
void Income(Batch2D& batch, Vec2 c, float s, Color color) {
    const float w = s * 0.5f, h = s * 0.15f;
    // Drawn from the bottom up, 1.15 heights apart: at s = 100 the coins are 15 high and lie at
    // 32, 14.75 and -2.5 from the centre, leaving gaps of 2.25.
    for (int i = 0; i < 3; ++i) {
        const float y = c.y + s * 0.32f - static_cast<float>(i) * h * 1.15f;
        batch.RoundedRect(c.x - s * 0.42f, y - h * 0.5f, w, h, h * 0.45f, color);
    }
    // The head reaches left to 0.1 s, just clear of the stack's right edge at 0.08 s.
    Arrow(batch, {c.x + s * 0.3f, c.y + s * 0.4f}, {c.x + s * 0.3f, c.y - s * 0.45f}, s * 0.1f, color);
}

// A faster blade: a lightning bolt.
void Speed(Batch2D& batch, Vec2 c, float s, Color color) {
    // The outline is concave, so it is split into four triangles. Each point has its opposite
    // through the centre, so moving one needs the mirrored move in its partner to keep the shape
    // even.
    const Vec2 top{c.x + s * 0.14f, c.y - s * 0.5f}, bottom{c.x - s * 0.14f, c.y + s * 0.5f};
    const Vec2 leftKnee{c.x - s * 0.26f, c.y + s * 0.06f}, rightKnee{c.x + s * 0.26f, c.y - s * 0.06f};
    const Vec2 leftMid{c.x - s * 0.02f, c.y + s * 0.06f}, rightMid{c.x + s * 0.02f, c.y - s * 0.06f};
    batch.Triangle(top, leftKnee, leftMid, color);
    batch.Triangle(top, leftMid, rightMid, color);
    batch.Triangle(bottom, rightKnee, rightMid, color);
    batch.Triangle(bottom, rightMid, leftMid, color);
}

}  // namespace

void Upgrade(Batch2D& batch, std::string_view upgrade, Vec2 centre, float size, Color color) {
    // Names must match exactly, case included.
    if (upgrade == "AddCoinUpgrade") AddCoin(batch, centre, size, color);
    else if (upgrade == "MergeUpgrade") Merge(batch, centre, size, color);
    else if (upgrade == "IncomeUpgrade") Income(batch, centre, size, color);
    else if (upgrade == "SpeedUpgrade") Speed(batch, centre, size, color);
}

}  // namespace Icons
