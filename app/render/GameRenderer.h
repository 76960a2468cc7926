// app/render/GameRenderer.h
// One frame of the game on the GPU: the backdrop, the world, its floating texts, the screen UI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/Batch2D.h"
#include "app/render/GlyphAtlas.h"
#include "app/render/RenderPalette.h"
#include "app/render/TextDrawer.h"
#include "app/render/UiDrawer.h"
#include "app/render/WorldDrawer.h"

class Camera;
class Scene;
class UiSystem;

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    int renderers = 0;
    int particleEffects = 0;
    int uiGraphics = 0;
    // The CPU time spent deciding what to draw (walking the scene and the UI, filling instance and
    // vertex lists), apart from handing it to GL: on a software rasteriser GL's own share is most.
    double prepareSeconds = 0;
};

// Owned by a front end for the life of its GL ES 3.0 context (made current before Init, and still
// current when this is destroyed). It reads the engine's render-facing state each frame and keeps
// nothing of the game. A frame is BeginFrame, DrawWorld, DrawUi, anything the front end adds through
// Screen() and Text(), then EndFrame.
class GameRenderer {
public:
    GameRenderer();
    // False when a shader or the font failed (logged); the renderer still runs and draws what it can.
    bool Init(const std::string& assetsDir, const std::string& fontPath = GlyphAtlas::DefaultFont());

    void SetSize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }

    const RenderPalette& Palette() const { return _palette; }

    // Clears to the soft backdrop (a warm top falling to a cool bottom, never black).
    void BeginFrame();
    // Clears to one colour instead, for tests that look for what is drawn on a plain ground.
    void BeginFrame(Color clear);
    void DrawWorld(Scene& scene, const Camera& camera, float time);
    void DrawUi(UiSystem& ui);
    void EndFrame();

    Batch2D& Screen() { return _batch; }
    TextDrawer& Text() { return _text; }
    GlyphAtlas& Atlas() { return _atlas; }
    const RenderStats& Stats() const { return _stats; }

    // The frame as drawn, top row first, 8-bit RGBA.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

private:
    void DrawWorldTexts();

    RenderPalette _palette;
    GlyphAtlas _atlas;
    Batch2D _batch;
    TextDrawer _text;
    WorldDrawer _world;
    UiDrawer _ui;
    RenderStats _stats;
    int _width = 1, _height = 1;
};
