// app/desktop/AudioSynth.h
// The game's sounds, synthesised: a soft hum for moving pieces, a blip for falls, voiced through SDL audio.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Object.h"
#include "engine/render/Audio.h"

class AudioSource;

// Owned by the front end for the whole run. Each frame, Update drains the game's audio requests and
// follows every playing source's volume, pitch and state; the device's thread only mixes. Clips are
// picked by name ("move"/"hum" hum, "fall"/"drop" blip, "coin"/"money" chime, "click"/"tap" tick,
// anything else a blip) and generated once as samples. Without an audio device it drains and stays silent.
class AudioSynth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMaxVoices = 32;

    AudioSynth();
    ~AudioSynth();
    AudioSynth(const AudioSynth&) = delete;
    AudioSynth& operator=(const AudioSynth&) = delete;

    // Opens the default output; false (after one clear message) means silent from here on.
    bool Open();
    bool IsOpen() const { return _device != 0; }

    // Once a frame, with the game's context current.
    void Update();

    // For tests and the developer panel: voices sounding now (device or not).
    int ActiveVoices() const;
    // The sample data of the clip a name maps to.
    const std::vector<float>& ClipFor(const std::string& name);

    // Mixes `frames` samples into `out` (mono), as the device callback does.
    void Mix(float* out, int frames);

private:
    struct Clip {
        std::vector<float> samples;
        bool loops = false;
    };
    struct Voice {
        bool active = false;
        bool oneShot = false;
        bool loop = false;
        std::uint64_t sourceId = 0;
        Ref<AudioSource> source;  // main thread only
        int clip = 0;
        double position = 0;  // in samples, fractional
        float volume = 1;
        float pitch = 1;
        float gainNow = -1;  // the gain being applied; below 0 until the first sample
    };
    enum ClipKind { kHum, kBlip, kChime, kTick, kClipCount };

    static void Callback(void* self, Uint8* stream, int length);
    static int KindFor(const std::string& name);
    void Start(const AudioRequest& request);
    void StopSource(std::uint64_t sourceId);
    void Follow();

    std::array<Clip, kClipCount> _clips;
    std::array<Voice, kMaxVoices> _voices;
    std::vector<AudioRequest> _requests;  // reused every frame
    SDL_AudioDeviceID _device = 0;
    bool _audioStarted = false;
    // Read by the mixing thread; written under the device lock.
    bool _paused = false;
    float _listenerVolume = 1;
};
