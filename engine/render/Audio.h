// engine/render/Audio.h
// The audio state of one game context: the global pause and the queue of requests for the front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

class AudioSource;

// One thing the game asked the speakers to do. `sourceId` stays meaningful after the source is gone
// (its Ref then reads as none), so the front end can still stop the voice it started for it.
struct AudioRequest {
    enum class Kind : std::uint8_t { Play, PlayOneShot, Stop };
    Kind kind = Kind::Play;
    std::uint64_t sourceId = 0;
    Ref<AudioSource> source;
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

// Static access to the current context's audio state, which lives as long as the context. Headless
// nothing is heard; the front end drains the requests once a frame and keeps silent while paused.
class Audio {
public:
    // Later requests are dropped until it is drained, so a game with no front end stays bounded.
    static constexpr std::size_t kMaxQueued = 256;

    static void SetPaused(bool paused);
    static bool IsPaused();
    // Listener volume for the front end, 0..1.
    static void SetVolume(float volume);
    static float Volume();

    // Requests made while paused still queue.
    static void Push(AudioRequest request);
    static std::vector<AudioRequest> TakeRequests();
    // The same into a caller's list (cleared first), swapping storage so draining every frame allocates nothing.
    static void TakeRequests(std::vector<AudioRequest>& into);
    static std::size_t PendingCount();

    // A fresh id for a source's requests, never 0, unique within the context.
    static std::uint64_t NextSourceId();
};
