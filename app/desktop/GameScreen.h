// app/desktop/GameScreen.h
// What the player sees and touches, shared by the desktop and the browser front ends: the drawn frame
// (the game, the simulated ads, the rate dialog) at the output's size, and where a press goes.
#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

class AdOverlay;
class Camera;
class Canvas;
class Feedback;
class Game;
class GameRenderer;
class ReviewPrompt;

// Owned by a front end for the life of its GL ES context (current when made and when destroyed).
// Positions are output pixels from the top left.
class GameScreen {
public:
    explicit GameScreen(const std::string& assetsDir);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // The output changed size (a window resize, a rotation, a new pixel ratio).
    void Resize(int width, int height);
    // Once a frame: a camera or canvas made after the last resize (a level load) is brought to size.
    void KeepSizes();
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Once a frame, after the game's tick: the review prompt follows the service.
    void Update();
    void Draw(Game& game, float time);

    // Whatever covers the game takes the press first: the rate dialog, the full-screen ad, the banner.
    void PointerDown(Game& game, float x, float y);
    void PointerMove(Game& game, float x, float y);
    void PointerUp(Game& game, float x, float y);
    // Motion that answers presses (a squashed button springs back before its release is tested).
    void SetFeedback(Feedback* feedback) { _feedback = feedback; }

    GameRenderer& Renderer() { return *_renderer; }
    const AdOverlay& Ads() const { return *_adOverlay; }
    const ReviewPrompt& Review() const { return *_review; }

private:
    void FitScreenCanvas(Canvas& canvas);
    void FitCamera(Camera& camera);

    std::unique_ptr<GameRenderer> _renderer;
    std::unique_ptr<AdOverlay> _adOverlay;
    std::unique_ptr<ReviewPrompt> _review;
    Feedback* _feedback = nullptr;  // not owned; outlived by the front end that made both
    int _width = 1;
    int _height = 1;
    Ref<Camera> _fittedCamera;  // the camera whose designed field of view is below
    float _designedFieldOfView = 0;
    bool _pointerToGame = false;  // the press now held started on the game, so its release goes there too
};
