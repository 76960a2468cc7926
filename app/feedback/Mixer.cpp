// app/feedback/Mixer.cpp
// Voice allocation, source following and the mix with its soft ceiling.
#include "app/feedback/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AudioSource.h"

namespace {
// How far the gain may move per sample, so volume steps do not click; a fading voice goes faster.
constexpr float kGainSlew = 1.f / 256.f;
constexpr float kFadeSlew = 1.f / 96.f;
// Where the mix starts to bend instead of clipping, and how far above it it may still reach.
constexpr float kKnee = 0.6f;
constexpr float kHeadroom = 1.f - kKnee;

// The knocks of different coins fall on the notes of a pentatonic scale, picked by the source, so a
// roster's drops make a loose tune rather than one pitch hammered.
float ScaleStep(std::uint64_t sourceId) {
    static constexpr float kSteps[] = {1.f, 9.f / 8.f, 5.f / 4.f, 3.f / 2.f, 5.f / 3.f};
    return kSteps[(sourceId * 2654435761u >> 7) % 5];
}

float SoftCeiling(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + kHeadroom * std::tanh((a - kKnee) / kHeadroom);
    return x < 0 ? -bent : bent;
}
}  // namespace

Mixer::Mixer() { _requests.reserve(Audio::kMaxQueued); }

int Mixer::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : _voices) n += v.active ? 1 : 0;
    return n;
}

int Mixer::ActiveVoices(SoundKind kind) const {
    int n = 0;
    for (const Voice& v : _voices) n += v.active && v.kind == kind ? 1 : 0;
    return n;
}

void Mixer::Update() {
    _paused = Audio::IsPaused();
    _listenerVolume = std::clamp(Audio::Volume(), 0.f, 1.f);
    Audio::TakeRequests(_requests);
    for (const AudioRequest& r : _requests) {
        if (r.kind == AudioRequest::Kind::Stop) StopSource(r.sourceId);
        else Start(r);
    }
    Follow();
}

void Mixer::MakeRoomFor(SoundKind kind) {
    int sounding = 0;
    Voice* oldest = nullptr;
    for (Voice& v : _voices) {
        if (!v.active || v.fading || v.kind != kind) continue;
        ++sounding;
        if (!oldest || v.serial < oldest->serial) oldest = &v;
    }
    if (!oldest || sounding < SoundBank::MaxVoices(kind)) return;
    // One never heard goes at once; one sounding fades, so the steal makes no click.
    if (oldest->heard) oldest->fading = true;
    else oldest->active = false;
}

void Mixer::Start(const AudioRequest& r) {
    const bool oneShot = r.kind == AudioRequest::Kind::PlayOneShot;
    const SoundKind kind = SoundBank::KindFor(r.clip);
    // A source that plays again restarts its own voice instead of stacking a second one.
    if (!oneShot) StopSource(r.sourceId);
    MakeRoomFor(kind);
    Voice* slot = nullptr;
    for (Voice& v : _voices)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) return;  // every voice busy: the newest sound is the one dropped
    *slot = Voice{};
    slot->active = true;
    slot->oneShot = oneShot;
    slot->sourceId = r.sourceId;
    slot->serial = ++_serial;
    slot->source = r.source;
    slot->kind = kind;
    slot->volume = r.volume;
    slot->pitch = r.pitch * (kind == SoundKind::Tock ? ScaleStep(r.sourceId) : 1.f);
}

void Mixer::StopSource(std::uint64_t sourceId) {
    for (Voice& v : _voices)
        if (v.active && !v.oneShot && v.sourceId == sourceId) v.fading = true;
}

void Mixer::Follow() {
    // The game changes volume and pitch on the source itself; the voice follows it every frame.
    for (Voice& v : _voices) {
        if (!v.active || v.oneShot || v.fading) continue;
        AudioSource* source = v.source.get();
        if (!source || !source->IsPlaying()) {
            v.fading = true;
            continue;
        }
        v.volume = source->volume;
        v.pitch = source->pitch * (v.kind == SoundKind::Tock ? ScaleStep(v.sourceId) : 1.f);
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    const std::vector<float>& samples = _bank.Clip(v.kind);
    const double size = static_cast<double>(samples.size());
    const double rate = std::clamp(std::fabs(static_cast<double>(v.pitch)), 0.0, 4.0);
    const float target = v.fading ? 0.f : std::clamp(v.volume, 0.f, 2.f) * _listenerVolume;
    if (!v.heard && !v.fading && !(target > 0.f)) return;  // waits, unheard, for its source to be turned up
    if (v.fading && !v.heard) {
        v.active = false;
        return;
    }
    if (!v.heard) {
        const auto kind = static_cast<std::size_t>(v.kind);
        const auto gap = static_cast<std::uint64_t>(SoundBank::MinGapSeconds(v.kind) * kSampleRate);
        if (_everHeard[kind] && _mixed - _lastHeard[kind] < gap) {
            v.active = false;
            return;
        }
        _everHeard[kind] = true;
        _lastHeard[kind] = _mixed;
    }
    v.heard = true;
    if (rate <= 0.0 || samples.empty()) return;
    // Gain glides towards its target; it starts at the target so every clip keeps its attack.
    if (v.gainNow < 0.f) v.gainNow = target;
    const float slew = v.fading ? kFadeSlew : kGainSlew;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= size - 1 || (v.fading && v.gainNow <= 0.f)) {
            v.active = false;
            return;
        }
        const std::size_t index = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(index));
        const float s = samples[index] + (samples[index + 1] - samples[index]) * frac;
        v.gainNow += std::clamp(target - v.gainNow, -slew, slew);
        out[i] += s * std::max(0.f, v.gainNow);
        v.position += rate;
    }
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.f);
    if (_paused) return;
    for (Voice& v : _voices)
        if (v.active) MixVoice(v, out, frames);
    for (int i = 0; i < frames; ++i) out[i] = SoftCeiling(out[i]);
    _mixed += static_cast<std::uint64_t>(frames);
}
