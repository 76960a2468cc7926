// app/feedback/AudioOutput.h
// The sound device: the mixer's samples through SDL audio, the same on the desktop and in the browser.
#pragma once

#include <vector>

#include <SDL.h>

#include "app/feedback/Mixer.h"

// Owned by the front end for the whole run. Update, once a frame, hands the game's requests to the
// mixer under the device's lock; the device's thread only mixes. Without a device it stays silent
// and mixes each frame's share into nothing, so voices still end when they would have been heard.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output; false (after one clear message) means silent from here on.
    bool Open();
    bool IsOpen() const { return _device != 0; }

    // Once a frame, with the game's context current; `seconds` is the frame's length.
    void Update(double seconds);

    int ActiveVoices() const { return _mixer.ActiveVoices(); }
    Mixer& Voices() { return _mixer; }

private:
    static void Callback(void* self, Uint8* stream, int length);

    Mixer _mixer;
    std::vector<float> _discard;  // where a deviceless frame is mixed
    SDL_AudioDeviceID _device = 0;
    bool _audioStarted = false;
};
