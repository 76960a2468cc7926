// app/feedback/Feedback.cpp
#include "app/feedback/Feedback.h"

#include "foundation/MotionWanted.h"

// Reads the setting once, first, so coins and panels obey the same value this frame.
void Feedback::AfterTick(float gameSeconds, float realSeconds) {
    _motion = MotionWanted();
    _coins.SetMotion(_motion);
    _ui.Update(_motion, realSeconds, _cues);
    _cues.Update(gameSeconds);
}
