// engine/render/AnimationPlayer.cpp
// Clip time on game time: stop at the end, wrap when looping.
#include "engine/render/AnimationPlayer.h"

#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/math/MathUtil.h"

// Advances a playback clock that the front end can sample as a 0..1 position. Enabling may start
// it, OnFrame moves it by scaled game time, and passing either end without looping stops it. Play
// and OnFrame both check the length first, so an unusable length leaves the player stopped.
bool AnimationPlayer::LengthIsUsable() {
    if (clipLength > 0.f) return true;
    if (!*_warned) {
        *_warned = true;
        Log::Error("animation player '" + Owner().name + "': clip '" + clip + "' has length " + std::to_string(clipLength) +
                   "; treated as finished");
    }
    return false;
}

void AnimationPlayer::Play() {
    if (!LengthIsUsable()) {
        *_playing = false;
        *_time = 0;
        return;
    }
    if (*_time >= clipLength) *_time = 0;
    *_playing = true;
}

void AnimationPlayer::Stop() {
    *_playing = false;
    *_time = 0;
}

void AnimationPlayer::Rewind() { *_time = 0; }

float AnimationPlayer::NormalizedTime() const {
    // The negated test also catches a NaN length, so such clips read 1 and never reach the
    // division. With length 2 and time 0.5 the result is 0.25.
    if (!(clipLength > 0.f)) return 1.f;
    const float t = *_time / clipLength;
    return t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
}

void AnimationPlayer::OnEnabled() {
    if (playOnCreate) Play();
}

void AnimationPlayer::OnDisabled() { *_playing = false; }

void AnimationPlayer::OnFrame() {
    if (!*_playing) return;
    if (!LengthIsUsable()) {
        *_playing = false;
        return;
    }
    *_time += Time::deltaTime() * speed;
    if (loop) {
        *_time = Repeat(*_time, clipLength);
    } else if (*_time >= clipLength) {
        *_time = clipLength;
        *_playing = false;
    } else if (*_time < 0.f) {
        *_time = 0;
        *_playing = false;
    }
}
