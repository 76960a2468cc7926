// engine/Time.cpp
#include "engine/Time.h"

#include "engine/Context.h"

// Answers the static time queries from the clock of the current game context, and advances that
// clock by one step per BeginFrame call, so readings hold still in between. A context must be
// current, since the queries dereference it.
static Time& Now() { return Context::Current()->time; }

float Time::time() { return static_cast<float>(Now().gameTime); }
float Time::deltaTime() { return static_cast<float>(Now().frameDelta); }
double Time::timeAsDouble() { return Now().gameTime; }
float Time::unscaledTime() { return static_cast<float>(Now().unscaledGameTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(Now().unscaledFrameDelta); }
float Time::timeScale() { return Now().scale; }
void Time::SetTimeScale(float scale) { Now().scale = scale < 0 ? 0 : scale; }
std::int64_t Time::frameCount() { return Now().frame; }
void Time::SetTargetFrameRate(int fps) { Now().targetFps = fps; }
int Time::targetFrameRate() { return Now().targetFps; }

void Time::BeginFrame(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    ++frame;
    unscaledFrameDelta = unscaledDt;
    unscaledGameTime += unscaledDt;
    // Uses the scale in force now: 0.02 s at scale 0.5 adds 0.01 s to gameTime.
    frameDelta = unscaledDt * scale;
    gameTime += frameDelta;
}
