// app/feedback/Feedback.cpp
#include "app/feedback/Feedback.h"


void Feedback::AfterTick(float gameSeconds, float realSeconds) {
    _motion = _reduceMotion.GetValue() != 1;
    _coins.SetMotion(_motion);
    _ui.Update(_motion, realSeconds, _cues);
    _cues.Update(gameSeconds);
}
