// engine/render/AnimationPlayer.h
// A single-clip player: plays one named clip through once (or looping) on game time.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"

// Headless it keeps the clip's normalised time; the front end samples the clip there. Playing stops by
// itself at the end of a non-looping clip, holding the last pose (normalised time 1). Stop() rewinds
// as well, so a stopped player shows the first pose. With playOnCreate it starts whenever it becomes
// active and enabled. Run-time state never travels into a clone.
class AnimationPlayer : public Component {
public:
    std::string clip;
    float clipLength = 1;  // seconds; a non-positive length plays as already at its end (logged once)
    float speed = 1;
    bool loop = false;
    bool playOnCreate = true;

    // Continues from where it is; from the start once it has reached the end.
    void Play();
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
