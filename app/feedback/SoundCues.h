// app/feedback/SoundCues.h
// The interface's own sounds: a click under a pressed button, a chime on purchases and claims, a
// whoosh as money flies to the wallet.
#pragma once

#include <cstddef>

#include "engine/Object.h"

class RectTransform;

// Owned by the front end's feedback for the life of one game; listens to the wallet and watches the
// layer the money icons fly on. Cues go to the game's audio queue like any sound, and only while the
// sound switch is on; a cue never starts a sound the switch would have stopped.
class SoundCues {
public:
    SoundCues();
    ~SoundCues();
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

    void Click();
    // Once a frame after the game's tick: claims show as new money icons; their whoosh follows when
    // they set off for the wallet.
    void Update(float gameSeconds);

    static bool IsSoundOn();
    static void Play(const char* clip, float volume = 1, float pitch = 1);

private:
    void OnMoneyChanged(double previous, double current);

    Ref<RectTransform> _flyLayer;
    int _icons = 0;        // icons on the fly layer at the last look
    float _whooshIn = -1;  // game seconds until the pending whoosh; below 0 when none is pending
};
