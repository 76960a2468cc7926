// app/feedback/Feedback.h
// How the game answers the player beyond its rules: motion and the interface's sounds, together.
#pragma once

#include "app/feedback/CoinMotion.h"
#include "app/feedback/SoundCues.h"
#include "app/feedback/UiMotion.h"

// Made by a drawing front end once its game has started, and destroyed before the game, with the
// game's context current throughout. A headless run makes none, so the simulator neither pays for
// motion nor changes with it. Reads the player's "ReduceMotion" every frame: when it is 1, panels
// still appear and buttons still click, but nothing hops, squashes or pops.
class Feedback {
public:
    Feedback() = default;

    // Once a frame after the game's tick, before the frame is drawn.
    void AfterTick(float gameSeconds, float realSeconds);
    // When the pointer is let go, before the release is handed to the game.
    void BeforeRelease() { _ui.BeforeRelease(); }

    bool MotionOn() const { return _motion; }

private:
    SoundCues _cues;
    UiMotion _ui;
    CoinMotion _coins;
    bool _motion = true;
};
