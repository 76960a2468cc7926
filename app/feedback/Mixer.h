// app/feedback/Mixer.h
// Voices the game's audio requests from the sound bank: follows each source, mixes to one channel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/feedback/SoundBank.h"
#include "engine/Object.h"
#include "engine/render/Audio.h"

class AudioSource;

// Owned by the audio output for the whole run, device or not. Update (main thread, once a frame,
// with the game's context current) drains the requests and follows every playing source's volume,
// pitch and state; Mix (the device's thread, under the device's lock with Update) only reads voices.
// Each start sounds its clip once: the clips are short and decay, so a looping source is heard as
// one sound per start, never as a held tone. A voice that starts muted waits, unheard, until its
// source is turned up, so a piece's swish sounds when it sets off rather than lost in silence.
class Mixer {
public:
    static constexpr int kSampleRate = SoundBank::kSampleRate;
    static constexpr int kMaxVoices = 32;

    Mixer();

    void Update();
    // Mixes `frames` samples into `out` (mono, -1..1), as the device callback does.
    void Mix(float* out, int frames);

    // Voices sounding now (and voices waiting to be heard), of one kind or all. A voice that would
    // begin to sound closer to the last of its kind than the kind's least gap is let go unheard.
    int ActiveVoices() const;
    int ActiveVoices(SoundKind kind) const;
    const SoundBank& Bank() const { return _bank; }

private:
    struct Voice {
        bool active = false;
        bool oneShot = false;
        bool heard = false;   // has sounded at all; until then a muted voice holds its place
        bool fading = false;  // on its way out: its gain glides to 0, then it ends
        std::uint64_t sourceId = 0;
        std::uint64_t serial = 0;  // start order, to find the oldest of a kind
        Ref<AudioSource> source;   // main thread only
        SoundKind kind = SoundKind::Tock;
        double position = 0;  // in samples, fractional
        float volume = 1;
        float pitch = 1;
        float gainNow = -1;  // the gain being applied; below 0 until the first sample
    };

    void Start(const AudioRequest& request);
    void MakeRoomFor(SoundKind kind);
    void StopSource(std::uint64_t sourceId);
    void Follow();
    void MixVoice(Voice& v, float* out, int frames);

    SoundBank _bank;
    std::array<Voice, kMaxVoices> _voices;
    std::vector<AudioRequest> _requests;  // reused every frame
    std::uint64_t _serial = 0;
    // The mixing thread's own: samples mixed so far, and when each kind last began to sound.
    std::uint64_t _mixed = 0;
    std::array<std::uint64_t, static_cast<std::size_t>(SoundKind::Count)> _lastHeard{};
    std::array<bool, static_cast<std::size_t>(SoundKind::Count)> _everHeard{};
    // Read by the mixing thread; written under the device lock.
    bool _paused = false;
    float _listenerVolume = 1;
};
