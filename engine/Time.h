// engine/Time.h
// Game time (scaled, stands still at time scale 0) and unscaled time, read once per frame.
#pragma once

#include <cstdint>

// One per game context, advanced by the frame loop. The static accessors read the current context.
class Time {
public:
    // Scaled game time since start, and the scaled length of this frame.
    static float time();
    static float deltaTime();
    static double timeAsDouble();
    // Real time since start and this frame's real length; they run on while the time scale is 0.
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();

    // Frame loop side.
    void BeginFrame(double unscaledDt);

    double gameTime = 0;
    double unscaledGameTime = 0;
    double frameDelta = 0;
    double unscaledFrameDelta = 0;
    float scale = 1;
    std::int64_t frame = 0;
    int targetFps = -1;  // -1: as fast as the front end likes
};
