// engine/render/ParticleEffect.h
// A particle effect's playback state and emission settings; the front end simulates and draws the particles.
#pragma once

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Color.h"

// A particle effect's playback on game time, living as long as its object. With playOnCreate it plays
// whenever it becomes active and enabled (a clone inside its creation, a pooled one on every re-enable).
class ParticleEffect : public Component {
public:
    static constexpr bool kFrameOnlyShown = true;  // playback time: only heard or seen
    float duration = 5;                            // seconds of emission per cycle
    float startLifetime = 5;                       // seconds; the constant, or the shortest of a range
    float startLifetimeLongest = 0;                // above startLifetime: lifetimes are drawn up to this
    bool looping = true;
    bool playOnCreate = true;
    float emissionRate = 10;  // particles per second while emitting
    Color startColor = Color::white();
    float startSize = 1;

    float StartLifetimeMax() const { return startLifetimeLongest > startLifetime ? startLifetimeLongest : startLifetime; }

    // Starts from time 0 unless already playing. A non-looping effect emits for `duration` and stops by
    // itself once its last particle could have died, after duration + StartLifetimeMax().
    void Play();
    // Also happens on disable.
    void Stop();
    bool IsPlaying() const { return *_playing; }
    // Playing and still within the emission window (always, when looping).
    bool IsEmitting() const;
    float TimeSincePlay() const { return *_time; }
    // Counts every start, so the front end can tell a stop-and-replay within one frame from playing on.
    std::uint32_t PlayCount() const { return *_plays; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    NotCopied<bool> _playing;
    NotCopied<float> _time;
    NotCopied<std::uint32_t> _plays;
};
