// app/desktop/AdOverlay.h
// The simulated ads on screen: the full-screen ad with its countdown and close control, and the banner.
#pragma once

#include <SDL.h>

class AdNetwork;
class Batch2D;
class TextDrawer;
struct OnScreenAd;

// Owned by the front end; keeps no ad state of its own, everything is read from the ad network each
// frame. While a full-screen ad (or an expanded banner) is up it covers the game and takes every
// click: the close control ends the ad (early: no reward), a tap on its call-to-action is a click on
// the ad, and a tap anywhere else does nothing.
// The game pauses itself behind it; this only draws and routes.
class AdOverlay {
public:
    AdOverlay(Batch2D& painter, TextDrawer& text);

    // The banner strip, drawn over the game's UI.
    void DrawBanner(const AdNetwork* ads);
    // The full-screen ad or the expanded banner, over everything.
    void DrawFullscreen(const AdNetwork* ads);

    bool IsCovering(const AdNetwork* ads) const;
    // A click at SDL pixels; true when an ad took it (then the game must not see it).
    bool Click(AdNetwork* ads, float x, float y);

    // Where the controls are for the current output size, in SDL pixels.
    SDL_FRect CloseButton() const;
    // The full-screen ad's call-to-action; empty when no such ad is up.
    SDL_FRect CallToAction(const AdNetwork* ads) const;
    // Empty when no banner shows.
    SDL_FRect BannerArea(const AdNetwork* ads) const;

private:
    float Scale() const;
    void DrawAd(const OnScreenAd& ad);
    void DrawExpandedBanner();
    void DrawCloseButton(bool enabled);

    Batch2D& _painter;
    TextDrawer& _text;
};
