// app/render/GameRenderer.cpp
#include "app/render/GameRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/Log.h"
#include "engine/ui/Text.h"

namespace {
// A steady clock, so a change to the system time cannot bend the figures.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

GameRenderer::GameRenderer() : _text(_atlas, _batch), _world(_palette), _ui(_batch, _text, _palette) {}

// A missing palette is only logged, while font, batch and world must all succeed. Each is run
// before the results are combined, so one failure does not keep the others from loading.
bool GameRenderer::Init(const std::string& assetsDir, const std::string& fontPath) {
    std::string why;
    if (!_palette.Load(assetsDir, &why)) Log::Error("render: " + why + "; the built-in colours stand in");
    const bool font = _atlas.Load(fontPath);
    const bool screen = _batch.Init(assetsDir);
    const bool world = _world.Init(assetsDir);
    // Only after the atlas has loaded, since the batch keeps the texture's name as it is now.
    _batch.SetAtlas(_atlas.Texture());
    return font && screen && world;
}

void GameRenderer::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _batch.SetSize(_width, _height);
}

// The two gradients meet at 55% of the height: at 1000 pixels they cover 0 to 550 and 550 to 1001,
// the extra pixel guarding the bottom edge against rounding. Flushed at once so the backdrop lies
// under whatever follows.
void GameRenderer::BeginFrame() {
    BeginFrame(_palette.backdropBottom);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    _batch.Gradient(0, 0, w, h * 0.55f, _palette.backdropTop, _palette.backdropMiddle);
    _batch.Gradient(0, h * 0.55f, w, h * 0.45f + 1.f, _palette.backdropMiddle, _palette.backdropBottom);
    _batch.Flush();
}

void GameRenderer::BeginFrame(Color clear) {
    DrawCounter::Count() = 0;
    _stats = {};
    glViewport(0, 0, _width, _height);
    // glClear obeys the depth mask, so with writes left off the old depths would survive into this
    // frame.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GameRenderer::DrawWorld(Scene& scene, const Camera& camera, float time) {
    _batch.Flush();  // what is queued lies under the world
    _world.Draw(scene, camera, _width, _height, time);
    _stats.renderers = _world.DrawnRenderers();
    _stats.particleEffects = _world.DrawnParticleEffects();
    _stats.prepareSeconds += _world.CollectSeconds();
    const auto start = std::chrono::steady_clock::now();
    // These are only queued here and reach the screen at a later flush, above the world and under
    // any interface queued after them.
    DrawWorldTexts();
    _stats.prepareSeconds += Since(start);
}

void GameRenderer::DrawWorldTexts() {
    // Floating amounts: bold, outlined and shadowed, far ones first so a stack stays readable.
    for (const WorldText& t : _world.Texts()) {
        TextStyle style;
        style.color = t.text->color;
        style.bold = true;
        style.outline = _palette.amountOutline;
        style.outlineWidth = 0.08f;
        style.shadow = _palette.amountShadow;
        style.shadowOffset = 0.08f;
        TextPlacement place;
        // A box 40 sizes wide and 2 tall, centred on the point: size 30 at x 500 runs from -100 to
        // 1100.
        place.x = t.at.x - t.pixelSize * 20;
        place.y = t.at.y - t.pixelSize;
        place.width = t.pixelSize * 40;
        place.height = t.pixelSize * 2;
        place.alignment = TextAlignment::Center;
        _text.Draw(t.text->text, t.pixelSize, style, place);
    }
}

void GameRenderer::DrawUi(UiSystem& ui) {
    const auto start = std::chrono::steady_clock::now();
    _ui.Draw(ui);
    _stats.uiGraphics = _ui.DrawnGraphics();
    // Added to, not set, because DrawWorld has already put its own share in.
    _stats.prepareSeconds += Since(start);
}

// The count is read after the flush, or the last batch would be missing from it.
void GameRenderer::EndFrame() {
    _batch.Flush();
    _stats.drawCalls = DrawCounter::Count();
}

void GameRenderer::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    rgba.resize(row * static_cast<std::size_t>(_height));
    // Rows come tightly packed, as `row` assumes; an alignment of 8 would pad odd widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run from the bottom; pictures run from the top.
    std::vector<std::uint8_t> swap(row);
    // Rows swap in pairs from the outside in; with an odd height the middle one stays put.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(_height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}
