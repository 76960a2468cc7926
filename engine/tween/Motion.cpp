// engine/tween/Motion.cpp
#include "engine/tween/Motion.h"

#include "engine/ContextLocal.h"

namespace {
// Keeps one drawn flag per game context, true until set, behind a static setter and getter.
struct MotionState {
    bool drawn = true;
};
ContextLocal<MotionState> g_motion;
}  // namespace

void Motion::SetDrawn(bool drawn) { g_motion->drawn = drawn; }

bool Motion::IsDrawn() { return g_motion->drawn; }
