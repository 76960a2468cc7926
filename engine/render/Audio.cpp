// engine/render/Audio.cpp
// The per-context audio state and its bounded request queue.
#include "engine/render/Audio.h"

#include "engine/ContextLocal.h"
#include "engine/math/MathUtil.h"
#include "engine/render/AudioSource.h"

namespace {

// Holds each context's pause flag, volume, request queue and id counter, reached by static calls
// through g_audio. Sources push requests, and the front end takes the whole queue at once. Pausing
// only sets a flag; it neither blocks nor clears the queue.
struct AudioState {
    bool paused = false;
    float volume = 1;
    std::vector<AudioRequest> queue;
    std::uint64_t nextSourceId = 1;
};

ContextLocal<AudioState> g_audio;

}  // namespace

void Audio::SetPaused(bool paused) { g_audio->paused = paused; }

bool Audio::IsPaused() { return g_audio->paused; }

void Audio::SetVolume(float volume) { g_audio->volume = Clamp01(volume); }

float Audio::Volume() { return g_audio->volume; }

void Audio::Push(AudioRequest request) {
    AudioState& state = g_audio.Get();
    if (state.queue.size() >= kMaxQueued) return;
    state.queue.push_back(std::move(request));
}

std::vector<AudioRequest> Audio::TakeRequests() {
    std::vector<AudioRequest> out;
    out.swap(g_audio->queue);
    return out;
}

void Audio::TakeRequests(std::vector<AudioRequest>& into) {
    // Clearing has to come first: the swap makes this vector the new queue, which must start empty
    // but keeps its capacity.
    into.clear();
    into.swap(g_audio->queue);
}

std::size_t Audio::PendingCount() { return g_audio->queue.size(); }

std::uint64_t Audio::NextSourceId() { return g_audio->nextSourceId++; }
