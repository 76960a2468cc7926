// engine/render/AudioSource.h
// A sound emitter on a scene object: which clip, how loud, and whether it is playing now.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"

// A sound emitter: keeps its playback state and sends play/stop requests through Audio for the front
// end to voice. Lives as long as its object; disabling stops it; clones start silent.
class AudioSource : public Component {
public:
    static constexpr bool kFrameOnlyShown = true;  // playback time: only heard or seen
    std::string clip;
    float clipLength = 1;  // seconds; set by whoever loads the clip
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnCreate = false;  // when set, plays each time it becomes active and enabled

    // From the start, even when already playing; an empty clip is refused (logged once). Playback runs
    // on game time scaled by |pitch|: a clip stays playing while the game is frozen at time scale 0, as
    // its world is, and a sped-up simulation ends clips in step. Nothing advances while Audio is paused.
    void Play();
    void Stop();
    bool IsPlaying() const { return *_playing; }
    float PlaybackTime() const { return *_time; }
    // Fire and forget on this source's voice settings; does not change IsPlaying.
    void PlayOneShot(std::string_view oneShotClip, float volumeScale = 1);

    // Stable for this instance, so the front end can match a Stop with its Play.
    std::uint64_t Id();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    bool ClipIsUsable(std::string_view name);

    NotCopied<bool> _playing;
    NotCopied<float> _time;
    NotCopied<std::uint64_t> _id;
    NotCopied<bool> _warned;
};
