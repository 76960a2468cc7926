// engine/render/AnimationPlayer.h
// A single-clip player: plays one named clip through once (or looping) on game time.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"

// Keeps one clip's normalised time on game time for the front end to sample; lives as long as its
// object. With playOnCreate it starts whenever it becomes active and enabled; clones start afresh.
class AnimationPlayer : public Component {
public:
    static constexpr bool kFrameOnlyShown = true;  // playback time: only heard or seen
    std::string clip;
    float clipLength = 1;  // seconds; a non-positive length plays as already at its end (logged once)
    float speed = 1;
    bool loop = false;
    bool playOnCreate = true;

    // Continues from where it is; from the start once it has reached the end. A non-looping clip stops
    // by itself at its end, holding the last pose (normalised time 1).
    void Play();
    // Rewinds as well, so a stopped player shows the first pose.
    void Stop();
    void Rewind();
    bool IsPlaying() const { return *_playing; }
    // 0 at the start, 1 at the end.
    float NormalizedTime() const;
    float TimeSeconds() const { return *_time; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    bool LengthIsUsable();

    NotCopied<bool> _playing;
    NotCopied<float> _time;
    NotCopied<bool> _warned;
};
