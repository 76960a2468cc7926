// engine/ui/Canvas.h
// The root of a screen-space UI tree: its pixel size, its scale from reference units and its draw order.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Vector.h"

class RectTransform;

// Sits on a UI root object whose transform is a RectTransform. On a root object it lays that rect out
// to cover the screen: the rect is measured in canvas units (reference pixels), and the object's scale
// (ScaleFactor, scaling with the height, or the width on a screen narrower than the design) and position make its world space the screen's pixels, from
// the bottom-left. A canvas below another one only gives its subtree its own sort order.
// Lives as long as its object.
class Canvas : public Component {
public:
    static constexpr ComponentFamily kFamily = ComponentFamily::Canvas;
    Canvas() : Component(kFamily) {}

    // Canvases with a higher sort order are drawn later, over lower ones, and are hit first.
    int sortOrder = 0;

    // The screen size in pixels; until set, a canvas takes the screen's size when it comes to life.
    // Non-positive sizes are refused (logged once per canvas).
    void SetPixelSize(int width, int height);
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    // The size the layout was designed for, in canvas units; non-positive sizes are refused.
    void SetReferenceResolution(float width, float height);
    Vec2 ReferenceResolution() const { return _reference; }
    // Screen pixels per canvas unit: the smaller of pixel height / reference height and width / width.
    float ScaleFactor() const;
    // A layout composed for a portrait phone keeps that shape on a wider screen: the canvas is at
    // most `widthOverHeight` times as wide as it is high and stands centred, the world showing on
    // both sides. 0 (the default) lets it span the whole screen.
    void SetWidestAspect(float widthOverHeight);
    float WidestAspect() const { return _widestAspect; }
    // The canvas's width on the screen in pixels; a column leaves the screen's sides to the world.
    float WidthOnScreen() const;
    bool IsColumn() const { return WidthOnScreen() < static_cast<float>(_pixelWidth) - 1.f; }
    // A rect of (nearly) the canvas's whole size is a cover, a dimmer or a tap area, and stands for the
    // whole screen: beside a column it reaches out to the screen's sides, drawn and hit alike. Sizes in
    // screen pixels: the rect's, the canvas's width on the screen, the screen's height.
    static bool IsCover(Vec2 rectSize, float canvasWidth, float screenHeight) {
        return rectSize.x >= canvasWidth * 0.95f && rectSize.y >= screenHeight * 0.6f;
    }
    // The canvas rectangle's size in canvas units.
    Vec2 CanvasSize() const;
    // A screen point in canvas units from the canvas's bottom-left corner.
    Vec2 ScreenToCanvasPoint(Vec2 screenPixels) const;

    RectTransform* Rect() const;

    // The first canvas that is active and enabled, in hierarchy order; nullptr when there is none.
    static Canvas* Main();

    void OnCreate() override;
    // A switched-off canvas stops the UI step's pass; switching it either way sends the step down again.
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Layout();
    void Refuse(const char* what, float width, float height);

    int _pixelWidth = 1080;
    int _pixelHeight = 1920;
    Vec2 _reference{1080, 1920};
    float _widestAspect = 0;
    bool _pixelSizeSet = false;
    NotCopied<bool> _warned;
};
