// engine/render/AudioSource.cpp
// Source playback time and the requests it sends to the front end.
#include "engine/render/AudioSource.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Audio.h"

// Tracks whether a clip is playing and for how long, and turns play and stop calls into requests
// queued through Audio. The clock is kept here, not read back from the front end: OnFrame works
// out the end from clipLength and pitch. A source's requests share one id, taken on first use,
// with 0 marking it as not yet assigned.
std::uint64_t AudioSource::Id() {
    if (*_id == 0) *_id = Audio::NextSourceId();
    return *_id;
}

bool AudioSource::ClipIsUsable(std::string_view name) {
    if (!name.empty()) return true;
    if (!*_warned) {
        *_warned = true;
        Log::Error("audio source '" + Owner().name + "': asked to play with no clip; ignored");
    }
    return false;
}

void AudioSource::Play() {
    if (!ClipIsUsable(clip)) return;
    *_playing = true;
    *_time = 0;
    AudioRequest request;
    request.kind = AudioRequest::Kind::Play;
    request.sourceId = Id();
    request.source = this;
    request.clip = clip;
    request.volume = volume;
    request.pitch = pitch;
    request.loop = loop;
    Audio::Push(std::move(request));
}

void AudioSource::Stop() {
    // Keeps an idle or finished source from queuing a Stop when OnDisabled calls this. One-shots
    // never set the flag, so on their own they lead to no Stop.
    if (!*_playing) return;
    *_playing = false;
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    request.sourceId = Id();
    request.source = this;
    request.clip = clip;
    Audio::Push(std::move(request));
}

void AudioSource::PlayOneShot(std::string_view oneShotClip, float volumeScale) {
    if (!ClipIsUsable(oneShotClip)) return;
    AudioRequest request;
    request.kind = AudioRequest::Kind::PlayOneShot;
    request.sourceId = Id();
    request.source = this;
    request.clip.assign(oneShotClip);
    request.volume = volume * volumeScale;
    request.pitch = pitch;
    Audio::Push(std::move(request));
}

void AudioSource::OnEnabled() {
    if (playOnCreate) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnFrame() {
    if (!*_playing || Audio::IsPaused()) return;
    *_time += Time::deltaTime() * std::fabs(pitch);
    if (*_time < clipLength) return;
    // Wrapping keeps the overshoot: with length 2 and time 2.5, the next pass starts at 0.5.
    if (loop && clipLength > 0.f) {
        *_time = std::fmod(*_time, clipLength);
    } else {
        // The front end's voice ends by itself; no stop request is needed.
        *_playing = false;
    }
}
